import { useEffect, useState, type FormEvent } from "react";
import { createClient } from "../backend/client";
import { goTo, queryParam } from "../navigation";
import { invalidateCurrentUserSession } from "../session";
import { signOutAndLeave } from "../shell/sign-out";
import { Alert } from "../ui/Alert";
import { Button } from "../ui/Button";
import { TextField } from "../ui/Field";
import { CenteredSpinner } from "../ui/Spinner";
import { AuthLayout } from "./AuthLayout";
import { sanitizeRedirectPath } from "./safe-errors";

// After too many wrong codes the service stops checking them for a while; say so plainly.
export const VERIFICATION_LOCKED =
  "অনেকবার ভুল কোড দেওয়ায় ১৫ মিনিটের জন্য ভেরিফিকেশন বন্ধ রাখা হয়েছে। পরে আবার চেষ্টা করুন। / Too many wrong codes: verification is locked for 15 minutes.";

export const digitsOnly = (value: string, max = 6) => value.replace(/\D/g, "").slice(0, max);

export default function MfaPage() {
  const [target] = useState(() => sanitizeRedirectPath(queryParam("redirectTo")));
  const [factorId, setFactorId] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [code, setCode] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const client = createClient();
    (async () => {
      try {
        const { data, error: userError } = await client.auth.getUser();
        if (userError?.code === "network_error") {
          setError("সিকিউরিটি সার্ভিস কানেকশন এরর।");
          return;
        }
        if (!data.user) {
          goTo("/login");
          return;
        }
        const factors = await client.auth.mfa.listFactors();
        if (factors.error) {
          setError(factors.error.code === "network_error" ? "সিকিউরিটি সার্ভিস কানেকশন এরর।" : "MFA ফ্যাক্টর লিস্ট সংগ্রহ করা সম্ভব হয়নি।");
          return;
        }
        const verified = factors.data.all.find((f) => f.factor_type === "totp" && f.status === "verified");
        if (!verified) {
          goTo(target);
          return;
        }
        setFactorId(verified.id);
      } catch {
        setError("সিকিউরিটি সার্ভিস কানেকশন এরর।");
      } finally {
        setLoading(false);
      }
    })();
  }, [target]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (code.length < 6) {
      setError("অনুগ্রহ করে ৬-সংখ্যার সঠিক অথেন্টিকেটর কোড দিন।");
      return;
    }
    if (!factorId) return;
    setBusy(true);
    setError(null);
    const client = createClient();
    try {
      const challenge = await client.auth.mfa.challenge({ factorId });
      if (challenge.error) {
        setError(challenge.error.code === "mfa_locked" ? VERIFICATION_LOCKED : "MFA চ্যালেঞ্জ তৈরি করতে ব্যর্থ হয়েছে। আবার চেষ্টা করুন।");
        setBusy(false);
        return;
      }
      const verified = await client.auth.mfa.verify({ factorId, challengeId: challenge.data.id, code });
      if (verified.error) {
        setError(
          verified.error.code === "mfa_locked"
            ? VERIFICATION_LOCKED
            : "ভুল বা মেয়াদোত্তীর্ণ ৬-ডিজিটের TOTP কোড। আপনার Authenticator অ্যাপের সাম্প্রতিক কোড লিখুন।",
        );
        setCode("");
        setBusy(false);
        return;
      }
      invalidateCurrentUserSession();
      goTo(target);
    } catch {
      setError("ভেরিফিকেশনে সাময়িক ত্রুটি হয়েছে।");
      setBusy(false);
    }
  };

  return (
    <AuthLayout title="টু-ফ্যাক্টর ভেরিফিকেশন / Two-Factor Verification" subtitle="আপনার Authenticator অ্যাপে দেখানো ৬-সংখ্যার কোডটি লিখুন।">
      {loading ? (
        <CenteredSpinner label="লোড হচ্ছে..." />
      ) : (
        <form className="vh-auth-form" onSubmit={(e) => void submit(e)} noValidate>
          {error ? <Alert>{error}</Alert> : null}
          <TextField
            label="অথেন্টিকেটর কোড / Authenticator code"
            name="code"
            className="vh-code-input"
            inputMode="numeric"
            autoComplete="one-time-code"
            value={code}
            onChange={(e) => setCode(digitsOnly(e.target.value))}
            maxLength={6}
            disabled={!factorId}
            autoFocus
          />
          <Button type="submit" size="lg" block loading={busy} disabled={!factorId}>
            ভেরিফাই করুন / Verify
          </Button>
        </form>
      )}
      <div className="vh-auth-links">
        <button type="button" className="vh-btn vh-btn-ghost vh-btn-sm" onClick={() => void signOutAndLeave("/login")}>
          লগআউট করুন
        </button>
        <a href="/login">অন্য অ্যাকাউন্টে লগইন</a>
      </div>
    </AuthLayout>
  );
}
