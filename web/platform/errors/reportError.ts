// Telling the user something went wrong (or right) with a toast, in the product's words.
import type { ReactNode } from "react";
import { toast } from "sonner";
import { captureError } from "./errorCapture";
import { friendlyErrorMessage } from "./friendlyError";

export interface ReportErrorOptions {
  fallback?: string;
  title?: string;
  action?: { label: ReactNode; onClick: () => void };
  /** Shown at the top centre instead of the toast area, for failures the user must notice. */
  prominent?: boolean;
  duration?: number;
}

const ERROR_TOAST_MS = 10_000;

export function reportError(error: unknown, options: ReportErrorOptions = {}): string {
  const message = friendlyErrorMessage(error, options.fallback);
  captureError(error, { source: "reportError", title: options.title, message });
  toast.error(message, {
    description: options.title && options.title !== message ? options.title : undefined,
    action: options.action,
    duration: options.duration ?? ERROR_TOAST_MS,
    position: options.prominent ? "top-center" : undefined,
  });
  return message;
}

export function reportSuccess(message: string, description?: string): void {
  toast.success(message, { description });
}

export function reportWarning(message: string, description?: string): void {
  toast.warning(message, { description });
}
