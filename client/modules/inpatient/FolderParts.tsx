import type { ReactNode } from "react";
import { HOSPITAL_METADATA } from "../../core/hospital";

// Pieces every page of the discharge folder shares.

export const hospitalPhones = () => [HOSPITAL_METADATA.phone, HOSPITAL_METADATA.emergencyHotline].filter(Boolean).join(", ");

export const EMPTY_LINE = "................";

export function Emblem({ size = 44 }: { size?: number }) {
  return (
    <svg className="dcf-emblem" width={size} height={size} viewBox="0 0 44 44" aria-hidden="true">
      <circle cx="22" cy="22" r="20" fill="none" stroke="currentColor" strokeWidth="3" />
      <path d="M18 10h8v8h8v8h-8v8h-8v-8h-8v-8h8z" fill="currentColor" />
    </svg>
  );
}

// A caption followed by its underlined value; an empty value prints dots unless told otherwise.
export function Line({ caption, value, empty = EMPTY_LINE, wide }: { caption: string; value: ReactNode; empty?: string; wide?: boolean }) {
  const shown = typeof value === "string" ? value.trim() || empty : value;
  return (
    <span className={wide ? "dcf-line dcf-line-wide" : "dcf-line"}>
      <span className="dcf-caption">{caption}</span>
      <span className="dcf-value">{shown}</span>
    </span>
  );
}

export function Signature({ caption, name }: { caption: string; name: string }) {
  return (
    <div className="dcf-signature">
      <span className="dcf-signature-caption">{caption}</span>
      <span className="dcf-signature-name">{name}</span>
    </div>
  );
}

export function Ribbon() {
  return (
    <div className="dcf-ribbon">
      <span>VELMORA HOSPITAL AND DIAGNOSTIC • 24/7 EMERGENCY &amp; INDOOR CARE</span>
      <span>{hospitalPhones()}</span>
    </div>
  );
}

// One printed A4 page: its content from the top, the ribbon at the bottom.
export function FolderPage({ name, draft, children }: { name: string; draft: boolean; children: ReactNode }) {
  return (
    <section className="dcf-page" aria-label={name}>
      {draft ? (
        <span className="dcf-watermark" aria-hidden="true">
          DRAFT
        </span>
      ) : null}
      <div className="dcf-body">{children}</div>
      <Ribbon />
    </section>
  );
}
