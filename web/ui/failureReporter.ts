// The component kit knows when an action failed (a confirm dialog then stays open) but not how
// the application tells the user about it: the application installs that once at start.

/** Tells the user `error` happened, in `fallback`'s words when the error carries none fit to show. */
export type FailureReporter = (error: unknown, fallback?: string) => void;

let reporter: FailureReporter = (error) => console.error(error);

export function setFailureReporter(next: FailureReporter): void {
  reporter = next;
}

export function reportFailure(error: unknown, fallback?: string): void {
  reporter(error, fallback);
}
