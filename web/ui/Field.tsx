// The frame every text input shares: a label above, the control, then a hint or an error.
// The control points at the hint and the error with aria-describedby and says aria-invalid
// while there is an error, so a screen reader reads the reason with the field.
import { useId, type ReactNode } from "react";
import { cx } from "./cx";

export interface FieldTextProps {
  label: ReactNode;
  /** Keeps the label for screen readers only (a search box with a visible icon). */
  hideLabel?: boolean;
  hint?: ReactNode;
  /** A sentence saying what is wrong; the field is marked invalid while it is set. */
  error?: ReactNode;
}

export interface FieldIds {
  id: string;
  hintId: string;
  errorId: string;
}

/** The ARIA wiring of a control framed by `Field`. */
export function fieldControlProps(ids: FieldIds, { hint, error }: FieldTextProps, describedBy?: string) {
  const described = cx(describedBy, hint != null && ids.hintId, error != null && ids.errorId);
  return {
    id: ids.id,
    "aria-describedby": described || undefined,
    "aria-invalid": error != null ? (true as const) : undefined,
  };
}

export function useFieldIds(id?: string): FieldIds {
  const generated = useId();
  const base = id ?? generated;
  return { id: base, hintId: `${base}-hint`, errorId: `${base}-error` };
}

export function Field({
  ids,
  label,
  hideLabel,
  hint,
  error,
  className,
  children,
}: FieldTextProps & { ids: FieldIds; className?: string; children: ReactNode }) {
  return (
    <div className={cx("flex flex-col gap-1.5", className)}>
      <label htmlFor={ids.id} className={cx("text-sm font-medium text-foreground", hideLabel && "sr-only")}>
        {label}
      </label>
      {children}
      {hint != null && (
        <p id={ids.hintId} className="text-xs text-muted-foreground">
          {hint}
        </p>
      )}
      {error != null && (
        <p id={ids.errorId} className="text-xs font-medium text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
