// Keeps one screen's failure inside its own area: a screen that throws while rendering, or
// whose code does not load, is replaced by a card while the navigation and banners stay usable.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorState } from "../../ui";
import { captureError } from "../../platform/errors/errorCapture";
import { friendlyErrorMessage } from "../../platform/errors/friendlyError";

export const SCREEN_ERROR_FALLBACK = "The app hit an unexpected error.";

interface State {
  error: unknown;
  failed: boolean;
}

export class ScreenErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("[app] route render error", error, info.componentStack);
    captureError(error, { source: "route", componentStack: info.componentStack });
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="flex min-h-full items-center justify-center">
        <ErrorState
          title="Something went wrong"
          message={friendlyErrorMessage(this.state.error, SCREEN_ERROR_FALLBACK)}
          action={{ label: "Reload", onClick: () => window.location.reload() }}
        />
      </div>
    );
  }
}
