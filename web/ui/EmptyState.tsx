// What a screen or list shows when there is nothing in it yet, and what to do about it.
import type { ReactNode } from "react";
import { Button } from "./Button";
import { cx } from "./cx";
import type { StateAction } from "./stateAction";

export interface EmptyStateProps {
  title: string;
  message?: ReactNode;
  icon?: ReactNode;
  action?: StateAction;
  className?: string;
}

export function EmptyState({ title, message, icon, action, className }: EmptyStateProps) {
  return (
    <div className={cx("flex flex-col items-center justify-center gap-3 px-6 py-12 text-center", className)}>
      {icon && (
        <div aria-hidden="true" className="flex size-12 items-center justify-center rounded-full bg-muted text-muted-foreground [&_svg]:size-6">
          {icon}
        </div>
      )}
      <div className="flex max-w-sm flex-col gap-1">
        <h2 className="text-base font-semibold text-foreground">{title}</h2>
        {message != null && <p className="text-sm text-muted-foreground">{message}</p>}
      </div>
      {action && (
        <Button variant="secondary" onClick={action.onClick} busy={action.busy} busyLabel={action.busyLabel} className="mt-1">
          {action.label}
        </Button>
      )}
    </div>
  );
}
