import { Suspense, type ReactNode } from "react";
import { CenteredSpinner } from "../ui/Spinner";
import { AuthGuard } from "./AuthGuard";
import { HospitalHeader } from "./HospitalHeader";
import { HospitalSidebar } from "./HospitalSidebar";
import { StaffErrorBoundary } from "./StaffErrorBoundary";

export function StaffLayout({ children, loadingLabel = "লোড হচ্ছে..." }: { children: ReactNode; loadingLabel?: string }) {
  return (
    <AuthGuard>
      <div className="vh-shell">
        <HospitalSidebar />
        <div className="vh-shell-column">
          <HospitalHeader />
          <main id="main-content" className="vh-main">
            <StaffErrorBoundary>
              <Suspense fallback={<CenteredSpinner label={loadingLabel} />}>{children}</Suspense>
            </StaffErrorBoundary>
          </main>
        </div>
      </div>
    </AuthGuard>
  );
}
