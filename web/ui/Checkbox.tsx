import * as CheckboxPrimitive from "@radix-ui/react-checkbox";
import { Check, Minus } from "lucide-react";
import { useId, type ComponentPropsWithRef, type ReactNode } from "react";
import { cx } from "./cx";
import { focusRing } from "./focusRing";

export interface CheckboxProps extends Omit<ComponentPropsWithRef<typeof CheckboxPrimitive.Root>, "children"> {
  /** The visible label; use `aria-label` instead only where a row already says what is checked. */
  label?: ReactNode;
  description?: ReactNode;
}

export function Checkbox({ label, description, id, className, ...root }: CheckboxProps) {
  const generated = useId();
  const boxId = id ?? generated;
  const descriptionId = `${boxId}-description`;
  const box = (
    <CheckboxPrimitive.Root
      id={boxId}
      aria-describedby={description != null ? descriptionId : undefined}
      className={cx(
        "peer mt-0.5 flex size-4 shrink-0 items-center justify-center rounded-[0.3rem] border border-input bg-background",
        "data-[state=checked]:border-primary data-[state=checked]:bg-primary data-[state=checked]:text-primary-foreground",
        "data-[state=indeterminate]:border-primary data-[state=indeterminate]:bg-primary data-[state=indeterminate]:text-primary-foreground",
        "disabled:cursor-not-allowed disabled:opacity-50",
        focusRing,
        label == null && className,
      )}
      {...root}
    >
      <CheckboxPrimitive.Indicator className="flex items-center justify-center">
        {root.checked === "indeterminate" ? <Minus aria-hidden="true" className="size-3" /> : <Check aria-hidden="true" className="size-3" strokeWidth={3} />}
      </CheckboxPrimitive.Indicator>
    </CheckboxPrimitive.Root>
  );
  if (label == null) return box;
  return (
    <div className={cx("flex items-start gap-2.5", className)}>
      {box}
      <div className="grid gap-0.5">
        <label htmlFor={boxId} className="text-sm leading-5 font-medium text-foreground peer-disabled:opacity-50">
          {label}
        </label>
        {description != null && (
          <p id={descriptionId} className="text-xs text-muted-foreground">
            {description}
          </p>
        )}
      </div>
    </div>
  );
}
