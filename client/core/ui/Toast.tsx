import { useCallback, useEffect, useState, type ReactNode } from "react";
import { Icon, type IconName } from "./icons";

export type ToastType = "success" | "error" | "warning" | "info";

export interface ToastProps {
  message: ReactNode;
  type?: ToastType;
  onClose: () => void;
  duration?: number;
}

const ICONS: Record<ToastType, IconName> = { success: "check", error: "warning", warning: "warning", info: "info" };

export function Toast({ message, type = "success", onClose, duration = 4000 }: ToastProps) {
  useEffect(() => {
    const timer = window.setTimeout(onClose, duration);
    return () => window.clearTimeout(timer);
  }, [onClose, duration, message]);
  return (
    <div className={`vh-toast vh-toast-${type}`} role={type === "error" ? "alert" : "status"} aria-live="polite">
      <Icon name={ICONS[type]} />
      <div className="vh-toast-message">{message}</div>
      <button type="button" className="vh-icon-btn" onClick={onClose} aria-label="Close notification">
        <Icon name="close" size={16} />
      </button>
    </div>
  );
}

// One toast at a time per page: `showToast(text, type)` and render `toast` somewhere in the page.
export function useToast(): { toast: ReactNode; showToast: (message: ReactNode, type?: ToastType) => void } {
  const [current, setCurrent] = useState<{ id: number; message: ReactNode; type: ToastType } | null>(null);
  const showToast = useCallback((message: ReactNode, type: ToastType = "success") => {
    setCurrent({ id: Date.now(), message, type });
  }, []);
  const close = useCallback(() => setCurrent(null), []);
  const toast = current ? <Toast key={current.id} message={current.message} type={current.type} onClose={close} /> : null;
  return { toast, showToast };
}
