import type { ReactNode } from "react";

export function Card({ title, subtitle, actions, children, className }: {
  title?: ReactNode;
  subtitle?: ReactNode;
  actions?: ReactNode;
  children: ReactNode;
  className?: string;
}) {
  return (
    <section className={className ? `vh-card ${className}` : "vh-card"}>
      {title || actions ? (
        <header className="vh-card-head">
          <div>
            {title ? <h2 className="vh-card-title">{title}</h2> : null}
            {subtitle ? <p className="vh-card-subtitle">{subtitle}</p> : null}
          </div>
          {actions ? <div className="vh-card-actions">{actions}</div> : null}
        </header>
      ) : null}
      <div className="vh-card-body">{children}</div>
    </section>
  );
}

// The heading strip of a module page: English title with its Bengali counterpart.
export function PageHeader({ title, subtitle, actions }: { title: ReactNode; subtitle?: ReactNode; actions?: ReactNode }) {
  return (
    <div className="vh-page-header">
      <div>
        <h1 className="vh-page-title">{title}</h1>
        {subtitle ? <p className="vh-page-subtitle">{subtitle}</p> : null}
      </div>
      {actions ? <div className="vh-page-actions">{actions}</div> : null}
    </div>
  );
}
