// What a screen shows in place of content it could not load. The message is already a
// sentence for the user (friendlyErrorMessage); it is announced when it appears.
import { CircleAlert } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "./Button";
import { cx } from "./cx";
import type { StateAction } from "./stateAction";

export interface ErrorStateProps {
  title: string;
  message?: ReactNode;
  action?: StateAction;
  className?: string;
}

export function ErrorState({ title, message, action, className }: ErrorStateProps) {
  return (
    <div role="alert" className={cx("flex flex-col items-center justify-center gap-3 px-6 py-12 text-center", className)}>
      <div aria-hidden="true" className="flex size-12 items-center justify-center rounded-full bg-destructive/10 text-destructive">
        <CircleAlert className="size-6" />
      </div>
      <div className="flex max-w-sm flex-col gap-1">
        <h2 className="text-base font-semibold text-foreground">{title}</h2>
        {message != null && <p className="text-sm text-muted-foreground">{message}</p>}
      </div>
      {action && (
        <Button variant="outline" onClick={action.onClick} busy={action.busy} busyLabel={action.busyLabel} className="mt-1">
          {action.label}
        </Button>
      )}
    </div>
  );
}
