// The look of buttons, shared by Button, IconButton and links that must look like buttons.
import { cx } from "./cx";
import { focusRing } from "./focusRing";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "destructive" | "outline";
export type ButtonSize = "sm" | "md" | "lg";

const BASE =
  "inline-flex shrink-0 items-center justify-center gap-2 whitespace-nowrap font-medium select-none transition-colors " +
  "disabled:pointer-events-none disabled:opacity-50 [&_svg]:shrink-0";

const VARIANTS: Record<ButtonVariant, string> = {
  primary: "bg-primary text-primary-foreground hover:bg-primary/90",
  secondary: "bg-secondary text-secondary-foreground hover:bg-accent",
  ghost: "text-foreground hover:bg-accent hover:text-accent-foreground",
  destructive: "bg-destructive text-destructive-foreground hover:bg-destructive/90",
  outline: "border border-input bg-transparent text-foreground hover:bg-accent hover:text-accent-foreground",
};

const SIZES: Record<ButtonSize, string> = {
  sm: "h-8 rounded-md px-3 text-sm [&_svg]:size-4",
  md: "h-9 rounded-md px-4 text-sm [&_svg]:size-4",
  lg: "h-11 rounded-lg px-6 text-base [&_svg]:size-5",
};

const ICON_SIZES: Record<ButtonSize, string> = {
  sm: "size-8 rounded-md [&_svg]:size-4",
  md: "size-9 rounded-md [&_svg]:size-4",
  lg: "size-11 rounded-lg [&_svg]:size-5",
};

export function buttonClassName(variant: ButtonVariant = "primary", size: ButtonSize = "md", className?: string): string {
  return cx(BASE, focusRing, VARIANTS[variant], SIZES[size], className);
}

export function iconButtonClassName(variant: ButtonVariant = "ghost", size: ButtonSize = "md", className?: string): string {
  return cx(BASE, focusRing, VARIANTS[variant], ICON_SIZES[size], className);
}
