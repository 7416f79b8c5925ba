// Plan mode: the agent first proposes a plan and waits for the user's go-ahead before acting.
import { ListChecks } from "lucide-react";
import { cx, iconButtonClassName, Tooltip } from "../../ui";

export interface PlanModeToggleProps {
  on: boolean;
  /** The choice travels on the live connection, so it waits for one. */
  disabled: boolean;
  onChange(plan: boolean): void;
}

export function PlanModeToggle({ on, disabled, onChange }: PlanModeToggleProps) {
  return (
    <Tooltip content={on ? "Plan mode is on: Velto proposes a plan before it acts" : "Plan first: Velto proposes a plan before it acts"}>
      <button
        type="button"
        aria-label="Plan mode"
        aria-pressed={on}
        disabled={disabled}
        onClick={() => onChange(!on)}
        className={iconButtonClassName("ghost", "md", cx(on && "bg-accent text-accent-foreground"))}
      >
        <ListChecks aria-hidden="true" />
      </button>
    </Tooltip>
  );
}
