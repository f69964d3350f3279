import type { ReactNode } from "react";
import { Icon } from "./icons";

export type AlertTone = "danger" | "warning" | "success" | "info";

// The message box of forms: failures stay on screen until the next attempt.
export function Alert({ tone = "danger", title, children }: { tone?: AlertTone; title?: ReactNode; children: ReactNode }) {
  return (
    <div className={`vh-alert vh-alert-${tone}`} role={tone === "danger" || tone === "warning" ? "alert" : "status"}>
      <span className="vh-alert-symbol" aria-hidden="true">
        {tone === "success" ? <Icon name="check" /> : tone === "info" ? <Icon name="info" /> : "⚠️"}
      </span>
      <div className="vh-alert-body">
        {title ? <p className="vh-alert-title">{title}</p> : null}
        <div>{children}</div>
      </div>
    </div>
  );
}
