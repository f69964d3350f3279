import type { ReactNode } from "react";
import { PageHeader } from "../../core/ui";

// The kit's page header with the small eyebrow line above it and the Bengali title beside the English subtitle.
export function ModuleHeader({ eyebrow, title, bangla, subtitle, actions }: {
  eyebrow: string;
  title: string;
  bangla: string;
  subtitle: string;
  actions?: ReactNode;
}) {
  return (
    <div className="vh-no-print">
      <p className="op-eyebrow">{eyebrow}</p>
      <PageHeader
        title={title}
        subtitle={
          <>
            {subtitle}{" "}
            <span className="op-bn" lang="bn">
              ({bangla})
            </span>
          </>
        }
        actions={actions}
      />
    </div>
  );
}
