// What a device with no one to show yet sees while the sign-in check cannot reach the service:
// a plain sentence and "Try again" instead of a skeleton that never ends. The session watch
// keeps trying on its own meanwhile.
import { ErrorState } from "../../ui";

export interface ServiceUnreachableProps {
  checking: boolean;
  onRetry(): void;
}

export function ServiceUnreachable({ checking, onRetry }: ServiceUnreachableProps) {
  return (
    <main className="flex min-h-full items-center justify-center px-4">
      <ErrorState
        title="Could not reach Velto"
        message="Check your connection and try again. Velto keeps trying on its own meanwhile."
        action={{ label: "Try again", onClick: onRetry, busy: checking, busyLabel: "Trying again…" }}
      />
    </main>
  );
}
