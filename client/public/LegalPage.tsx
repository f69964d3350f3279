import type { ReactNode } from "react";
import { PageHero, PublicLayout } from "./PublicLayout";

// The frame of the privacy, terms and consent pages: one title, numbered sections of prose.
export function LegalPage({ title, subtitle, updated, children }: { title: string; subtitle?: string; updated: string; children: ReactNode }) {
  return (
    <PublicLayout>
      <PageHero eyebrow="Policies" title={title} subtitle={subtitle} />
      <section className="ps-section ps-section-tight">
        <article className="ps-container ps-container-narrow ps-prose">
          <p className="ps-small">Last updated: {updated}</p>
          {children}
        </article>
      </section>
    </PublicLayout>
  );
}
