import { Suspense, type ReactNode } from "react";
import { CenteredSpinner } from "../ui/Spinner";
import { AuthGuard } from "./AuthGuard";
import { HospitalHeader } from "./HospitalHeader";
import { HospitalSidebar } from "./HospitalSidebar";
import { StaffErrorBoundary } from "./StaffErrorBoundary";

export function StaffLayout({ children }: { children: ReactNode }) {
  return (
    <AuthGuard>
      <div className="vh-shell">
        <HospitalSidebar />
        <div className="vh-shell-column">
          <HospitalHeader />
          <main id="main-content" className="vh-main">
            <StaffErrorBoundary>
              <Suspense fallback={<CenteredSpinner label="লোড হচ্ছে..." />}>{children}</Suspense>
            </StaffErrorBoundary>
          </main>
        </div>
      </div>
    </AuthGuard>
  );
}
