import { useEffect, useRef, useState, type ReactNode } from "react";
import { ACCOUNT_DEACTIVATED_EVENT } from "../backend/actions";
import { createClient } from "../backend/client";
import { currentPathWithQuery, replaceWith } from "../navigation";
import { lookUpCurrentUserSession } from "../session";
import { CenteredSpinner } from "../ui/Spinner";
import { DEACTIVATED_ADDRESS, decideGuard, removeStamp, signInAddressFor, stampIsFresh, writeStamp } from "./guard-decision";
import { signOutAndLeave } from "./sign-out";

type GuardState = "checking" | "admitted" | "redirecting";

export function AuthGuard({ children }: { children: ReactNode }) {
  // A check passed within 15 minutes shows the page at once; the check still runs behind it.
  const [state, setState] = useState<GuardState>(() => (stampIsFresh() ? "admitted" : "checking"));
  // Once a page action has heard the account is blocked, the guard's own answer (often "no session",
  // as the sign-out has begun) must not send the user elsewhere.
  const leaving = useRef(false);

  useEffect(() => {
    let cancelled = false;
    const path = currentPathWithQuery();
    const client = createClient();
    // Each page is a fresh document, so the page cache is empty here or filled by this very load.
    decideGuard(path, { getUser: () => client.auth.getUser(), lookUpSession: () => lookUpCurrentUserSession() })
      .then((outcome) => {
        if (cancelled || leaving.current) return;
        if (outcome.admit) {
          writeStamp();
          setState("admitted");
          return;
        }
        removeStamp();
        setState("redirecting");
        leaving.current = true;
        if (outcome.signOut) void signOutAndLeave(outcome.redirect);
        else replaceWith(outcome.redirect);
      })
      .catch((e: unknown) => {
        console.error("[AuthGuard] checkAuthAndMfa error:", e);
        if (cancelled || leaving.current) return;
        removeStamp();
        setState("redirecting");
        replaceWith(signInAddressFor(path));
      });
    return () => {
      cancelled = true;
    };
  }, []);

  // Any action of the page may be the first to hear that the account was blocked meanwhile.
  useEffect(() => {
    const leave = () => {
      if (leaving.current) return;
      leaving.current = true;
      removeStamp();
      setState("redirecting");
      void signOutAndLeave(DEACTIVATED_ADDRESS);
    };
    window.addEventListener(ACCOUNT_DEACTIVATED_EVENT, leave, { once: true });
    return () => window.removeEventListener(ACCOUNT_DEACTIVATED_EVENT, leave);
  }, []);

  if (state === "checking") return <CenteredSpinner label="অথেন্টিকেশন সিকিউরিটি যাচাই করা হচ্ছে..." />;
  if (state === "redirecting") return <CenteredSpinner label="লগইন পেজে রিডাইরেক্ট করা হচ্ছে..." />;
  return <>{children}</>;
}
