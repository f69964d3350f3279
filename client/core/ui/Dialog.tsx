import { useEffect, useId, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Button } from "./Button";
import { Icon } from "./icons";

export interface DialogProps {
  isOpen: boolean;
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  size?: "sm" | "md" | "lg" | "xl";
  // A dialog that is saving must not vanish under the user.
  dismissible?: boolean;
  closeLabel?: string;
}

export function Dialog({ isOpen, title, onClose, children, footer, size = "md", dismissible = true, closeLabel = "বন্ধ করুন / Close" }: DialogProps) {
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!isOpen) return;
    const previous = document.activeElement as HTMLElement | null;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape" && dismissible) {
        e.stopPropagation();
        onClose();
      }
    };
    document.addEventListener("keydown", onKey);
    panel.current?.focus();
    return () => {
      document.removeEventListener("keydown", onKey);
      previous?.focus?.();
    };
  }, [isOpen, dismissible, onClose]);

  if (!isOpen) return null;
  return createPortal(
    <div className="vh-backdrop" onMouseDown={(e) => e.target === e.currentTarget && dismissible && onClose()}>
      <div ref={panel} className={`vh-dialog vh-dialog-${size}`} role="dialog" aria-modal="true" aria-labelledby={titleId} tabIndex={-1}>
        <header className="vh-dialog-head">
          <h2 id={titleId} className="vh-dialog-title">
            {title}
          </h2>
          <button type="button" className="vh-icon-btn" onClick={onClose} disabled={!dismissible} aria-label={closeLabel}>
            <Icon name="close" />
          </button>
        </header>
        <div className="vh-dialog-body">{children}</div>
        {footer ? <footer className="vh-dialog-foot">{footer}</footer> : null}
      </div>
    </div>,
    document.body,
  );
}

export interface FormDialogFooterProps {
  formId: string;
  saving: boolean;
  submitLabel: string;
  savingLabel: string;
  onCancel: () => void;
  cancelLabel?: string;
  // Submitting waits for the form, e.g. until a required reason is typed.
  submitDisabled?: boolean;
}

// Cancel and submit for a dialog whose form sits in its body; both wait while it saves.
export function FormDialogFooter({
  formId,
  saving,
  submitLabel,
  savingLabel,
  onCancel,
  cancelLabel = "Cancel",
  submitDisabled = false,
}: FormDialogFooterProps) {
  return (
    <>
      <Button variant="secondary" onClick={onCancel} disabled={saving}>
        {cancelLabel}
      </Button>
      <Button type="submit" form={formId} disabled={saving || submitDisabled}>
        {saving ? savingLabel : submitLabel}
      </Button>
    </>
  );
}
