import type { ReactNode } from "react";

export type Tone = "neutral" | "primary" | "success" | "warning" | "danger" | "info" | "accent";

export function Badge({ tone = "neutral", children, title }: { tone?: Tone; children: ReactNode; title?: string }) {
  return (
    <span className={`vh-badge vh-badge-${tone}`} title={title}>
      {children}
    </span>
  );
}

// A status badge that is also its switch: pressing it asks for the other status.
export function StatusToggle({ active, activeLabel, inactiveLabel, title, onToggle }: {
  active: boolean;
  activeLabel: string;
  inactiveLabel: string;
  title?: string;
  onToggle: () => void;
}) {
  return (
    <button type="button" className={`vh-badge vh-badge-button vh-badge-${active ? "success" : "neutral"}`} title={title} onClick={onToggle}>
      {active ? activeLabel : inactiveLabel}
    </button>
  );
}
