import * as SwitchPrimitive from "@radix-ui/react-switch";
import { useId, type ComponentPropsWithRef, type ReactNode } from "react";
import { cx } from "./cx";
import { focusRing } from "./focusRing";

export interface SwitchProps extends Omit<ComponentPropsWithRef<typeof SwitchPrimitive.Root>, "children"> {
  /** The setting the switch turns on and off; use `aria-label` instead only inside a labelled row. */
  label?: ReactNode;
  description?: ReactNode;
}

/** A setting that takes effect at once (no Save button), with its label on the left. */
export function Switch({ label, description, id, className, ...root }: SwitchProps) {
  const generated = useId();
  const switchId = id ?? generated;
  const descriptionId = `${switchId}-description`;
  const control = (
    <SwitchPrimitive.Root
      id={switchId}
      aria-describedby={description != null ? descriptionId : undefined}
      className={cx(
        "peer inline-flex h-5 w-9 shrink-0 items-center rounded-full border-2 border-transparent transition-colors",
        "bg-input data-[state=checked]:bg-primary disabled:cursor-not-allowed disabled:opacity-50",
        focusRing,
        label == null && className,
      )}
      {...root}
    >
      <SwitchPrimitive.Thumb className="pointer-events-none block size-4 rounded-full bg-background shadow-sm transition-transform data-[state=checked]:translate-x-4" />
    </SwitchPrimitive.Root>
  );
  if (label == null) return control;
  return (
    <div className={cx("flex items-center justify-between gap-4", className)}>
      <div className="grid gap-0.5">
        <label htmlFor={switchId} className="text-sm font-medium text-foreground">
          {label}
        </label>
        {description != null && (
          <p id={descriptionId} className="text-xs text-muted-foreground">
            {description}
          </p>
        )}
      </div>
      {control}
    </div>
  );
}
