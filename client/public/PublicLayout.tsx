import type { ReactNode } from "react";
import { PublicErrorBoundary } from "./PublicErrorBoundary";
import { PublicFooter } from "./PublicFooter";
import { PublicNavbar } from "./PublicNavbar";
import "./public.css";

// The frame of every public page: navigation, the page, the footer.
export function PublicLayout({ children }: { children: ReactNode }) {
  return (
    <div className="ps-site">
      <PublicNavbar />
      <main className="ps-main">
        <PublicErrorBoundary>{children}</PublicErrorBoundary>
      </main>
      <PublicFooter />
    </div>
  );
}

// The heading band that opens most public pages.
export function PageHero({ eyebrow, title, subtitle, children }: { eyebrow?: ReactNode; title: ReactNode; subtitle?: ReactNode; children?: ReactNode }) {
  return (
    <section className="ps-page-hero">
      <div className="ps-container">
        {eyebrow ? <p className="ps-eyebrow">{eyebrow}</p> : null}
        <h1>{title}</h1>
        {subtitle ? <p className="ps-page-hero-sub">{subtitle}</p> : null}
        {children}
      </div>
    </section>
  );
}
