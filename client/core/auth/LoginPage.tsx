import { useState, type FormEvent } from "react";
import { createClient } from "../backend/client";
import { goTo, queryParam } from "../navigation";
import { invalidateCurrentUserSession, lookUpCurrentUserSession } from "../session";
import { removeStamp } from "../shell/guard-decision";
import { sweepSignInStorage } from "../shell/sign-out";
import { Alert } from "../ui/Alert";
import { Button } from "../ui/Button";
import { TextField } from "../ui/Field";
import { isBlockedProfile } from "./account";
import { AuthLayout } from "./AuthLayout";
import { mapSafeAuthError, sanitizeRedirectPath } from "./safe-errors";

const DEACTIVATED_NOTICE =
  "আপনার অ্যাকাউন্টটি সাময়িকভাবে স্থগিত বা নিষ্ক্রিয় করা হয়েছে। অনুগ্রহ করে হাসপাতাল কর্তৃপক্ষের সাথে যোগাযোগ করুন।";

export default function LoginPage() {
  const [target] = useState(() => sanitizeRedirectPath(queryParam("redirectTo")));
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState<string | null>(() => (queryParam("error") === "account_deactivated" ? DEACTIVATED_NOTICE : null));
  const [busy, setBusy] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setBusy(true);
    setError(null);
    const client = createClient();
    try {
      const { data, error: signInError } = await client.auth.signInWithPassword({ email: email.trim().toLowerCase(), password });
      if (signInError) {
        setError(mapSafeAuthError(signInError.message));
        setBusy(false);
        return;
      }
      if (!data.user) {
        setError("অ্যালার্ট: ইউজার ভেরিফিকেশন পাওয়া যায়নি।");
        setBusy(false);
        return;
      }
      removeStamp();
      invalidateCurrentUserSession();
      const { session } = await lookUpCurrentUserSession(true);
      const profile = session.profile;
      if (isBlockedProfile(profile)) {
        await client.auth.signOut();
        sweepSignInStorage();
        setError("আপনার অ্যাকাউন্টটি নিষ্ক্রিয় বা স্থগিত করা হয়েছে। লগইন সম্ভব নয়।");
        setBusy(false);
        return;
      }
      const mustChange = profile ? profile.must_change_password === true : data.user.user_metadata?.must_change_password === true;
      if (mustChange) {
        goTo("/reset-password?forced=true");
        return;
      }
      const [aal, factors] = await Promise.all([client.auth.mfa.getAuthenticatorAssuranceLevel(), client.auth.mfa.listFactors()]);
      const hasVerifiedFactor = (factors.data?.all ?? []).some((f) => f.status === "verified");
      if (hasVerifiedFactor && aal.data?.currentLevel === "aal1") {
        goTo(`/mfa?redirectTo=${encodeURIComponent(target)}`);
        return;
      }
      goTo(target);
    } catch (e) {
      const message = e instanceof Error ? e.message : "";
      setError(message ? mapSafeAuthError(message) : "লগইন করতে সমস্যা হয়েছে। অনুগ্রহ করে আবার চেষ্টা করুন।");
      setBusy(false);
    }
  };

  return (
    <AuthLayout title="স্টাফ লগইন / Staff Sign In" subtitle="হাসপাতাল ম্যানেজমেন্ট সিস্টেমে প্রবেশ করতে আপনার অফিসিয়াল ইমেইল ও পাসওয়ার্ড দিন।">
      <form className="vh-auth-form" onSubmit={(e) => void submit(e)} noValidate>
        {error ? <Alert>{error}</Alert> : null}
        <TextField
          label="ইমেইল / Email"
          type="email"
          name="email"
          autoComplete="username"
          value={email}
          onChange={(e) => setEmail(e.target.value)}
          required
          autoFocus
        />
        <TextField
          label="পাসওয়ার্ড / Password"
          type="password"
          name="password"
          autoComplete="current-password"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
          required
        />
        <Button type="submit" size="lg" block loading={busy} disabled={!email.trim() || !password}>
          লগইন করুন / Sign In
        </Button>
      </form>
      <div className="vh-auth-links">
        <a href="/forgot-password">পাসওয়ার্ড ভুলে গেছেন? / Forgot password?</a>
        <a href="/">পাবলিক ওয়েবসাইট / Public site</a>
      </div>
    </AuthLayout>
  );
}
