export function Spinner({ label, size = "md" }: { label?: string; size?: "sm" | "md" | "lg" }) {
  return (
    <span className={`vh-spinner-wrap vh-spinner-${size}`} role="status" aria-live="polite">
      <span className="vh-spinner" aria-hidden="true" />
      {label ? <span className="vh-spinner-label">{label}</span> : <span className="vh-visually-hidden">Loading</span>}
    </span>
  );
}

// A full-area wait state: the guard and page loaders use it.
export function CenteredSpinner({ label }: { label: string }) {
  return (
    <div className="vh-centered">
      <Spinner label={label} size="lg" />
    </div>
  );
}
