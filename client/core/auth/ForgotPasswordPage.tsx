import { useState, type FormEvent } from "react";
import { createClient } from "../backend/client";
import { Alert } from "../ui/Alert";
import { Button } from "../ui/Button";
import { TextField } from "../ui/Field";
import { AuthLayout } from "./AuthLayout";
import { recoveryReturnAddress } from "./recovery-address";
import { mapSafeAuthError } from "./safe-errors";

export default function ForgotPasswordPage() {
  const [email, setEmail] = useState("");
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const address = email.trim();
    if (!address) return;
    setBusy(true);
    setError(null);
    try {
      const { error: sendError } = await createClient().auth.resetPasswordForEmail(address, { redirectTo: recoveryReturnAddress() });
      if (sendError) {
        setError(mapSafeAuthError(sendError.message));
        return;
      }
      setSentTo(address);
    } catch (e) {
      setError(e instanceof Error && e.message ? mapSafeAuthError(e.message) : "পাসওয়ার্ড রিসেট লিংক পাঠাতে ব্যর্থ হয়েছে।");
    } finally {
      setBusy(false);
    }
  };

  if (sentTo) {
    return (
      <AuthLayout title="পাসওয়ার্ড রিসেট লিংক পাঠানো হয়েছে">
        <div className="vh-stack">
          <Alert tone="success">
            <p>
              <strong>{sentTo}</strong> ঠিকানায় একটি পাসওয়ার্ড রিসেট লিংক পাঠানো হয়েছে (অ্যাকাউন্ট থাকলে)।
            </p>
            <p>ইমেইলটি না পেলে স্প্যাম (Spam/Junk) ফোল্ডারটি দেখুন।</p>
          </Alert>
          <Button variant="secondary" block onClick={() => setSentTo(null)}>
            আবার ইমেইল পাঠাতে চান?
          </Button>
          <a href="/login">← লগইন পেজে ফিরে যান / Back to sign in</a>
        </div>
      </AuthLayout>
    );
  }

  return (
    <AuthLayout title="পাসওয়ার্ড ভুলে গেছেন? / Forgot Password" subtitle="আপনার অফিসিয়াল ইমেইল দিন; পাসওয়ার্ড রিসেট লিংক পাঠানো হবে।">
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
        <Button type="submit" size="lg" block loading={busy} disabled={!email.trim()}>
          রিসেট লিংক পাঠান / Send reset link
        </Button>
      </form>
      <div className="vh-auth-links">
        <a href="/login">← লগইন / Sign in</a>
      </div>
    </AuthLayout>
  );
}
