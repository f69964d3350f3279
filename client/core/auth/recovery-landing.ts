import type { AuthClient } from "../backend/auth-client";
import { sanitizeRedirectPath } from "./safe-errors";

export type RecoveryStep = "start" | "exchange" | "verify" | "activate";
export type RecoveryOutcome = { ok: true; destination: string; clearFragment: boolean } | { ok: false; message: string };

export const RECOVERY_PROGRESS: Record<RecoveryStep, string> = {
  start: "আপনার পাসওয়ার্ড রিকভারি টোকেন যাচাই করা হচ্ছে, অনুগ্রহ করে অপেক্ষা করুন...",
  exchange: "সিকিউর PKCE রিকভারি কোড এক্সচেঞ্জ করা হচ্ছে...",
  verify: "রিকভারি টোকেন যাচাই করা হচ্ছে...",
  activate: "রিকভারি সেশন নিরাপদভাবে সক্রিয় করা হচ্ছে...",
};

type RecoveryAuth = Pick<AuthClient, "exchangeCodeForSession" | "verifyOtp" | "setSession" | "getSession">;

// Works out what a recovery link carries and turns it into a signed-in recovery session.
export async function handleRecovery(url: URL, auth: RecoveryAuth, onStep: (step: RecoveryStep) => void): Promise<RecoveryOutcome> {
  const q = url.searchParams;
  // `next` goes through the full check: a control character must not reach the address bar.
  const destination = sanitizeRedirectPath(q.get("next"), "/reset-password");
  try {
    if (q.get("error") || q.get("error_description")) {
      return {
        ok: false,
        message: q.get("error_description") || "রিকভারি লিংকটি মেয়াদোত্তীর্ণ অথবা অকার্যকর হয়ে গেছে। অনুগ্রহ করে নতুন রিসেট লিংক পাঠান।",
      };
    }
    const code = q.get("code");
    if (code) {
      onStep("exchange");
      const { error } = await auth.exchangeCodeForSession(code);
      if (error) {
        const m = error.message.toLowerCase();
        return {
          ok: false,
          message:
            m.includes("expired") || m.includes("invalid")
              ? "রিকভারি লিংকটি মেয়াদোত্তীর্ণ, ইতিমধ্যে ব্যবহার করা, অথবা অবৈধ। নতুন রিসেট লিংক পাঠান।"
              : "রিকভারি সেশন তৈরি করা যায়নি। নতুন রিসেট লিংক পাঠান।",
        };
      }
      return { ok: true, destination, clearFragment: false };
    }
    const tokenHash = q.get("token_hash");
    if (tokenHash) {
      if (q.get("type") !== "recovery") return { ok: false, message: "অবৈধ password-recovery token type।" };
      onStep("verify");
      const { error } = await auth.verifyOtp({ type: "recovery", token_hash: tokenHash });
      if (error) return { ok: false, message: "রিকভারি টোকেনটি মেয়াদোত্তীর্ণ বা অবৈধ। নতুন রিসেট লিংক পাঠান।" };
      return { ok: true, destination, clearFragment: false };
    }
    if (url.hash.length > 1) {
      const f = new URLSearchParams(url.hash.slice(1));
      if (f.get("error") || f.get("error_description")) {
        return { ok: false, message: "রিকভারি লিংকটি অকার্যকর হয়েছে। নতুন রিসেট লিংক পাঠান।" };
      }
      const access = f.get("access_token");
      const refresh = f.get("refresh_token");
      if (access && refresh) {
        onStep("activate");
        const { error } = await auth.setSession({ access_token: access, refresh_token: refresh });
        if (error) return { ok: false, message: "রিকভারি সেশন সক্রিয় করা যায়নি। নতুন রিসেট লিংক পাঠান।" };
        return { ok: true, destination, clearFragment: true };
      }
    }
    const { data, error } = await auth.getSession();
    if (error) return { ok: false, message: "অথেন্টিকেশন সেশন যাচাই করা যায়নি। আবার চেষ্টা করুন।" };
    if (data.session) return { ok: true, destination, clearFragment: false };
    return {
      ok: false,
      message: "কোনো বৈধ password-recovery credential পাওয়া যায়নি। আপনার ইমেইলের নতুন রিসেট লিংক ব্যবহার করুন।",
    };
  } catch (e) {
    console.error("[AuthConfirmPage] handleRecovery error:", e);
    return { ok: false, message: "রিকভারি প্রক্রিয়ায় অপ্রত্যাশিত সমস্যা হয়েছে। নতুন রিসেট লিংক পাঠান।" };
  }
}
