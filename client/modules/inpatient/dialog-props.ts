import type { ReactNode } from "react";
import type { ToastType } from "../../core/ui";

export type ShowToast = (message: ReactNode, type?: ToastType) => void;

// What every board dialog reports back: closed, or done (the board then reloads).
export interface BoardDialogProps {
  onClose: () => void;
  onDone: () => void;
  showToast: ShowToast;
}
