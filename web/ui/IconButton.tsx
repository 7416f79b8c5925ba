import type { ComponentPropsWithRef, ReactNode } from "react";
import { iconButtonClassName, type ButtonSize, type ButtonVariant } from "./buttonStyles";
import { Tooltip } from "./Tooltip";

export interface IconButtonProps extends Omit<ComponentPropsWithRef<"button">, "children" | "aria-label"> {
  /** The button's accessible name, also shown as its tooltip: an icon alone says nothing to a screen reader. */
  label: string;
  icon: ReactNode;
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Set false where the label is already visible next to the button. */
  tooltip?: boolean;
}

export function IconButton({
  label,
  icon,
  variant = "ghost",
  size = "md",
  tooltip = true,
  className,
  type = "button",
  ...rest
}: IconButtonProps) {
  const button = (
    <button type={type} aria-label={label} className={iconButtonClassName(variant, size, className)} {...rest}>
      <span aria-hidden="true" className="contents">
        {icon}
      </span>
    </button>
  );
  return tooltip ? <Tooltip content={label}>{button}</Tooltip> : button;
}
