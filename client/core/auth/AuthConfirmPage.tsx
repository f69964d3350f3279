import { useEffect, useState } from "react";
import { createRecoveryBrowserClient } from "../backend/client";
import { replaceWith } from "../navigation";
import { Alert } from "../ui/Alert";
import { Spinner } from "../ui/Spinner";
import { AuthLayout } from "./AuthLayout";
import { handleRecovery, RECOVERY_PROGRESS, type RecoveryStep } from "./recovery-landing";

// Created as this page's code loads, before anything else could make a client that consumes the code.
const client = createRecoveryBrowserClient();

export default function AuthConfirmPage() {
  const [step, setStep] = useState<RecoveryStep>("start");
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    void handleRecovery(new URL(window.location.href), client.auth, setStep).then((outcome) => {
      if (!outcome.ok) {
        setFailure(outcome.message);
        return;
      }
      if (outcome.clearFragment) window.history.replaceState(window.history.state, "", window.location.pathname + window.location.search);
      replaceWith(outcome.destination);
    });
  }, []);

  if (failure) {
    return (
      <AuthLayout title="পাসওয়ার্ড রিকভারি ব্যর্থ হয়েছে">
        <div className="vh-stack">
          <Alert>{failure}</Alert>
          <a href="/forgot-password">← নতুন রিসেট লিংক রিকোয়েস্ট করুন</a>
        </div>
      </AuthLayout>
    );
  }
  return (
    <AuthLayout title="সিকিউর সেশন ভেরিফিকেশন">
      <div className="vh-centered" style={{ minHeight: 160 }}>
        <Spinner size="lg" label={RECOVERY_PROGRESS[step]} />
      </div>
    </AuthLayout>
  );
}
