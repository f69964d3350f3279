import { useEffect, type ReactNode } from "react";
import { InstallPrompt } from "./offline/InstallPrompt";
import { registerOfflineWorker } from "./offline/register-worker";
import { OfflineBanner } from "./shell/OfflineBanner";

// Around every page, public and staff alike.
export function PageFrame({ children }: { children: ReactNode }) {
  useEffect(() => registerOfflineWorker(), []);
  return (
    <>
      <OfflineBanner />
      {children}
      <InstallPrompt />
    </>
  );
}
