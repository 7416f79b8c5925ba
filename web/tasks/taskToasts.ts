// The board's toasts: a success with an optional "Undo" that stays 6 s.
import { toast } from "sonner";

export const UNDO_MS = 6_000;

export function toastDone(message: string, undo?: () => void): void {
  toast.success(message, undo ? { duration: UNDO_MS, action: { label: "Undo", onClick: undo } } : undefined);
}

export function toastFailed(message: string, undo?: () => void): void {
  toast.error(message, undo ? { duration: UNDO_MS, action: { label: "Undo", onClick: undo } } : undefined);
}
