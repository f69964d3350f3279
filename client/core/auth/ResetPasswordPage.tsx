import { useEffect, useState, type FormEvent } from "react";
import { callAction } from "../backend/actions";
import { createRecoveryBrowserClient } from "../backend/client";
import { goTo, queryParam } from "../navigation";
import { invalidateCurrentUserSession } from "../session";
import { Alert } from "../ui/Alert";
import { Button } from "../ui/Button";
import { TextField } from "../ui/Field";
import { AuthLayout } from "./AuthLayout";
import { PasswordStrengthMeter } from "./PasswordStrengthMeter";
import { mapSafeAuthError } from "./safe-errors";

// Before anything else on this page: the recovery session is handled here, not by URL detection.
const client = createRecoveryBrowserClient();
const FIRST_CHECK_MS = 2500;

const CURRENT_NEEDED = "নিরাপত্তার জন্য বর্তমান পাসওয়ার্ড দিন। / Enter your current password to set a new one.";
const CURRENT_WRONG = "বর্তমান পাসওয়ার্ড সঠিক নয়। / The current password is not correct.";

const COMPLETION_FAILED =
  "পাসওয়ার্ড পরিবর্তন হয়েছে, কিন্তু account-security completion database update সফল হয়নি। একই পেজ থেকে আবার চেষ্টা করুন; login access নিশ্চিত না হওয়া পর্যন্ত এই ধাপটি complete হিসেবে দেখানো হবে না।";

async function userWithin(ms: number): Promise<boolean> {
  const timeout = new Promise<boolean>((resolve) => window.setTimeout(() => resolve(false), ms));
  const lookup = client.auth.getUser().then(({ data }) => !!data.user);
  return Promise.race([lookup, timeout]);
}

export default function ResetPasswordPage() {
  const [forced] = useState(() => queryParam("forced") === "true");
  const [checking, setChecking] = useState(true);
  const [hasSession, setHasSession] = useState(false);
  // A temporary password is replaced by proving it; a recovery link needs no old password.
  const [needsCurrent, setNeedsCurrent] = useState(forced);
  const [currentPassword, setCurrentPassword] = useState("");
  const [password, setPassword] = useState("");
  const [confirm, setConfirm] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [done, setDone] = useState(false);

  useEffect(() => {
    let active = true;
    const { data } = client.auth.onAuthStateChange((event, session) => {
      if (!active) return;
      if (event === "SIGNED_OUT") setHasSession(false);
      else if (event === "PASSWORD_RECOVERY" || session) {
        setHasSession(true);
        setError(null);
      }
    });
    userWithin(FIRST_CHECK_MS)
      .catch(() => false)
      .then((found) => {
        if (!active) return;
        setChecking(false);
        if (found) setHasSession(true);
        else
          setError(
            forced
              ? "আপনার account session পাওয়া যায়নি। আগে বৈধভাবে লগইন করে temporary password পরিবর্তন করুন।"
              : "কোনো সক্রিয় password-recovery session পাওয়া যায়নি। ইমেইলের নতুন রিকভারি লিংক ব্যবহার করুন।",
          );
      });
    return () => {
      active = false;
      data.subscription.unsubscribe();
    };
  }, [forced]);

  const mismatch = confirm.length > 0 && confirm !== password;

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (!hasSession) {
      setError("সক্রিয় authentication session ছাড়া password পরিবর্তন করা যাবে না।");
      return;
    }
    if (password.length < 8) {
      setError("পাসওয়ার্ড অন্তত ৮ অক্ষরের হতে হবে।");
      return;
    }
    if (password !== confirm) {
      setError("দুটি পাসওয়ার্ড এক নয়। পুনরায় যাচাই করুন।");
      return;
    }
    if (needsCurrent && !currentPassword) {
      setError(CURRENT_NEEDED);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      const current = await client.auth.getUser();
      if (current.error || !current.data.user) {
        setError("আপনার authentication session আর বৈধ নেই। নতুন রিকভারি লিংক বা login session ব্যবহার করুন।");
        return;
      }
      const updated = await client.auth.updateUser(needsCurrent ? { password, current_password: currentPassword } : { password });
      if (updated.error) {
        const { code, message } = updated.error;
        if (code === "insufficient_aal") {
          goTo(`/mfa?redirectTo=${encodeURIComponent(forced ? "/reset-password?forced=true" : "/reset-password")}`);
          return;
        }
        if (code === "reauthentication_needed") setNeedsCurrent(true);
        setError(code === "reauthentication_needed" ? CURRENT_NEEDED : code === "invalid_credentials" && needsCurrent ? CURRENT_WRONG : mapSafeAuthError(message));
        return;
      }
      const completion = await callAction("complete_current_user_password_change");
      if (!completion.success || completion.must_change_password !== false) {
        setError(COMPLETION_FAILED);
        return;
      }
      invalidateCurrentUserSession();
      setDone(true);
    } catch (e) {
      setError(mapSafeAuthError(e instanceof Error ? e.message : ""));
    } finally {
      setSaving(false);
    }
  };

  if (done) {
    return (
      <AuthLayout title="পাসওয়ার্ড সফলভাবে পরিবর্তন হয়েছে">
        <div className="vh-stack">
          <Alert tone="success">নতুন পাসওয়ার্ড কার্যকর হয়েছে এবং account-level temporary-password flag clear হয়েছে।</Alert>
          <a className="vh-btn vh-btn-primary vh-btn-lg vh-btn-block" href="/app/dashboard">
            সিস্টেমে প্রবেশ করুন
          </a>
        </div>
      </AuthLayout>
    );
  }

  return (
    <AuthLayout
      title={forced ? "প্রাথমিক পাসওয়ার্ড পরিবর্তন বাধ্যতামূলক" : "নতুন পাসওয়ার্ড সেট করুন / Set a New Password"}
      subtitle={forced ? "temporary password দিয়ে প্রবেশ করার পরে নিজের গোপন পাসওয়ার্ড সেট করতে হবে।" : "কমপক্ষে ৮ অক্ষরের একটি শক্তিশালী পাসওয়ার্ড বেছে নিন।"}
    >
      <form className="vh-auth-form" onSubmit={(e) => void submit(e)} noValidate>
        {error ? <Alert>{error}</Alert> : null}
        {needsCurrent ? (
          <TextField
            label="বর্তমান পাসওয়ার্ড / Current password"
            type="password"
            name="current-password"
            autoComplete="current-password"
            value={currentPassword}
            onChange={(e) => setCurrentPassword(e.target.value)}
            disabled={!hasSession}
          />
        ) : null}
        <TextField
          label="নতুন পাসওয়ার্ড / New password"
          type="password"
          name="new-password"
          autoComplete="new-password"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
          disabled={!hasSession}
        />
        <PasswordStrengthMeter password={password} />
        <TextField
          label="পাসওয়ার্ড নিশ্চিত করুন / Confirm password"
          type="password"
          name="confirm-password"
          autoComplete="new-password"
          value={confirm}
          onChange={(e) => setConfirm(e.target.value)}
          disabled={!hasSession}
          hint={confirm.length > 0 && !mismatch ? <span className="vh-tone-success">পাসওয়ার্ড মিলেছে (Passwords match)</span> : undefined}
          error={mismatch ? "পাসওয়ার্ড দুটি এক নয়" : undefined}
        />
        <Button type="submit" size="lg" block loading={saving} disabled={saving || checking || !hasSession || mismatch}>
          পাসওয়ার্ড পরিবর্তন করুন / Change password
        </Button>
      </form>
      <div className="vh-auth-links">
        <a href="/login">← লগইন / Sign in</a>
        <a href="/forgot-password">নতুন রিসেট লিংক / New reset link</a>
      </div>
    </AuthLayout>
  );
}
