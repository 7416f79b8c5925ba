// Six boxes showing the e-mail code, fed by one numeric input laid over them, so pasting the
// whole code or the system's one-time-code suggestion fills every box at once.
import { forwardRef } from "react";
import { cx } from "../../../ui";
import { CODE_LENGTH, codeDigits } from "./codeInput";

export interface CodeBoxesProps {
  value: string;
  onChange(code: string): void;
  /** Enter in the input; the form's own submit is disabled until the code is complete. */
  onEnter?(): void;
  error?: string;
  disabled?: boolean;
}

export const CodeBoxes = forwardRef<HTMLInputElement, CodeBoxesProps>(function CodeBoxes({ value, onChange, onEnter, error, disabled }, ref) {
  const errorId = "sign-in-code-error";
  return (
    <div className="flex flex-col gap-1.5">
      <div className="relative">
        <div aria-hidden="true" className="grid grid-cols-6 gap-2">
          {Array.from({ length: CODE_LENGTH }, (_, index) => (
            <div
              key={index}
              className={cx(
                "flex h-12 items-center justify-center rounded-md border bg-background font-mono text-lg",
                error ? "border-destructive" : index === value.length ? "border-ring" : "border-input",
              )}
            >
              {value[index] ?? ""}
            </div>
          ))}
        </div>
        <input
          ref={ref}
          aria-label="Code"
          inputMode="numeric"
          autoComplete="one-time-code"
          value={value}
          disabled={disabled}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? errorId : undefined}
          onChange={(event) => onChange(codeDigits(event.target.value))}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || !onEnter) return;
            event.preventDefault();
            onEnter();
          }}
          className="absolute inset-0 size-full cursor-text opacity-0"
        />
      </div>
      {error && (
        <p id={errorId} className="text-xs font-medium text-destructive">
          {error}
        </p>
      )}
    </div>
  );
});
