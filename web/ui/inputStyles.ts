// The look of text controls, shared by TextField, PasswordField and Textarea.
import { cx } from "./cx";

export function inputClassName(invalid: boolean, className?: string): string {
  return cx(
    "w-full rounded-md border bg-background px-3 text-sm text-foreground shadow-xs transition-colors",
    "placeholder:text-muted-foreground disabled:cursor-not-allowed disabled:opacity-50",
    "outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-1 focus-visible:ring-offset-background",
    invalid ? "border-destructive" : "border-input",
    className,
  );
}
