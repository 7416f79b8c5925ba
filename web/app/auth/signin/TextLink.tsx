// A link-like button for moving between sign-in views ("Forgot password?", "Back").
import type { ComponentPropsWithRef } from "react";
import { cx, focusRing } from "../../../ui";

export function TextLink({ className, type = "button", ...props }: ComponentPropsWithRef<"button">) {
  return (
    <button
      type={type}
      className={cx(
        "rounded-sm text-sm font-medium text-foreground underline-offset-4 hover:underline disabled:pointer-events-none disabled:opacity-50",
        focusRing,
        className,
      )}
      {...props}
    />
  );
}
