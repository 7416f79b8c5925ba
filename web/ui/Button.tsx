import type { ComponentPropsWithRef, ReactNode } from "react";
import { buttonClassName, type ButtonSize, type ButtonVariant } from "./buttonStyles";
import { Spinner } from "./Spinner";

export interface ButtonProps extends ComponentPropsWithRef<"button"> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /**
   * The action is running: the button is disabled, shows a spinner and announces
   * `busyLabel` (or "Working…") so a second press cannot start it twice.
   */
  busy?: boolean;
  /** Text shown and announced while busy, such as "Signing in…". */
  busyLabel?: string;
  /** An icon before the text; replaced by the spinner while busy. */
  icon?: ReactNode;
}

export function Button({
  variant = "primary",
  size = "md",
  busy = false,
  busyLabel,
  icon,
  disabled,
  className,
  type = "button",
  children,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      disabled={disabled || busy}
      aria-busy={busy || undefined}
      className={buttonClassName(variant, size, className)}
      {...rest}
    >
      {busy ? <Spinner size="sm" /> : icon}
      {busy && busyLabel ? busyLabel : children}
      {busy && (
        <span role="status" className="sr-only">
          {busyLabel ?? "Working…"}
        </span>
      )}
    </button>
  );
}
