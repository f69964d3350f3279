import type { ReactNode } from "react";
import { APP_VERSION, HOSPITAL_METADATA } from "../hospital";

// The frame of the pages a person sees before (or instead of) the staff shell.
export function AuthLayout({ title, subtitle, children }: { title: ReactNode; subtitle?: ReactNode; children: ReactNode }) {
  return (
    <main className="vh-auth-page">
      <div className="vh-auth-card">
        <div className="vh-auth-brand">
          <span className="vh-brand-badge" aria-hidden="true">
            VH
          </span>
          <div>
            <p className="vh-auth-hospital">{HOSPITAL_METADATA.shortName}</p>
            <p className="vh-muted" lang="bn">
              {HOSPITAL_METADATA.banglaName}
            </p>
          </div>
        </div>
        <h1 className="vh-auth-title">{title}</h1>
        {subtitle ? <p className="vh-auth-subtitle">{subtitle}</p> : null}
        {children}
        <p className="vh-auth-foot">
          {HOSPITAL_METADATA.name} · VHMS {APP_VERSION}
        </p>
      </div>
    </main>
  );
}
