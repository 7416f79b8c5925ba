// Error capture runs only when the build configures a destination key; this build has none,
// so captured errors go nowhere and nothing is loaded for them.
import { endpoints } from "../endpoints";

export type ErrorContext = Record<string, unknown>;
export type ErrorDestination = (error: unknown, context: ErrorContext) => void;

export function createErrorCapture(destinationKey: string) {
  let destination: ErrorDestination | null = null;
  return {
    /** Connects the destination; refused (false) when the build has no key. */
    connect(target: ErrorDestination): boolean {
      if (!destinationKey) return false;
      destination = target;
      return true;
    },
    captureError(error: unknown, context: ErrorContext = {}): void {
      if (!destination) return;
      try {
        destination(error, context);
      } catch {
        // Fire-and-forget: reporting a failure must never cause another.
      }
    },
  };
}

const errorCapture = createErrorCapture(endpoints.errorCaptureKey);

export const connectErrorCapture = errorCapture.connect;
export const captureError = errorCapture.captureError;
