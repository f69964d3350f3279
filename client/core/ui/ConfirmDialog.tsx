import { useEffect, useId, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Icon } from "./icons";
import { Spinner } from "./Spinner";

export interface ConfirmDialogProps {
  isOpen: boolean;
  title: ReactNode;
  description?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  isDestructive?: boolean;
  isLoading?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ConfirmDialog({
  isOpen,
  title,
  description,
  confirmLabel = "নিশ্চিত করুন",
  cancelLabel = "বাতিল",
  isDestructive = false,
  isLoading = false,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const cancelRef = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const descriptionId = useId();

  useEffect(() => {
    if (!isOpen) return;
    // The safe choice gets the focus, so a stray Enter does not confirm.
    const timer = window.setTimeout(() => cancelRef.current?.focus(), 50);
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onCancel();
    };
    document.addEventListener("keydown", onKey);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener("keydown", onKey);
    };
  }, [isOpen, onCancel]);

  if (!isOpen) return null;
  return createPortal(
    <div className="vh-backdrop" data-testid="confirm-backdrop" onMouseDown={(e) => e.target === e.currentTarget && !isLoading && onCancel()}>
      <div
        className="vh-dialog vh-dialog-sm vh-confirm"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={description ? descriptionId : undefined}
      >
        <div className={isDestructive ? "vh-confirm-icon vh-confirm-icon-danger" : "vh-confirm-icon"}>
          <Icon name={isDestructive ? "warning" : "info"} size={22} />
        </div>
        <h2 id={titleId} className="vh-dialog-title">
          {title}
        </h2>
        {description ? (
          <div id={descriptionId} className="vh-confirm-description">
            {description}
          </div>
        ) : null}
        <div className="vh-confirm-actions">
          <button ref={cancelRef} type="button" className="vh-btn vh-btn-secondary vh-btn-md" onClick={onCancel} disabled={isLoading}>
            {cancelLabel}
          </button>
          <button
            type="button"
            className={`vh-btn vh-btn-md ${isDestructive ? "vh-btn-danger" : "vh-btn-primary"}`}
            onClick={onConfirm}
            disabled={isLoading}
          >
            {isLoading ? <Spinner size="sm" /> : <Icon name={isDestructive ? "warning" : "info"} size={16} />}
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
