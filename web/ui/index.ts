// The interface's component kit and theme. Screens import from here.
export { AlertDialog, type AlertDialogProps } from "./AlertDialog";
export { Avatar, type AvatarProps } from "./Avatar";
export { Badge, type BadgeProps, type BadgeVariant } from "./Badge";
export { Button, type ButtonProps } from "./Button";
export { buttonClassName, iconButtonClassName, type ButtonSize, type ButtonVariant } from "./buttonStyles";
export { Card } from "./Card";
export { CardSkeleton } from "./CardSkeleton";
export { Checkbox, type CheckboxProps } from "./Checkbox";
export { cx } from "./cx";
export { Dialog, DialogClose, type DialogProps } from "./Dialog";
export {
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuGroup,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  type DropdownMenuItemProps,
} from "./DropdownMenu";
export { EmptyState, type EmptyStateProps } from "./EmptyState";
export { ErrorState, type ErrorStateProps } from "./ErrorState";
export { setFailureReporter, type FailureReporter } from "./failureReporter";
export { focusRing } from "./focusRing";
export { FrameSkeleton } from "./FrameSkeleton";
export { IconButton, type IconButtonProps } from "./IconButton";
export { isEditableTarget } from "./isEditableTarget";
export { ListSkeleton } from "./ListSkeleton";
export { PasswordField, type PasswordFieldProps } from "./PasswordField";
export { Skeleton } from "./Skeleton";
export { Spinner, type SpinnerProps } from "./Spinner";
export type { StateAction } from "./stateAction";
export { Switch, type SwitchProps } from "./Switch";
export { Tabs, TabsContent, TabsList, TabsTrigger } from "./Tabs";
export { Textarea, type TextareaProps } from "./Textarea";
export { TextField, type TextFieldProps } from "./TextField";
export { Toaster } from "./Toaster";
export { Tooltip, type TooltipProps } from "./Tooltip";
export { TOOLTIP_DELAY_MS, TooltipProvider } from "./TooltipProvider";

export { applyPalette, applyStoredPalette, DEFAULT_PALETTE, PALETTE_KEY, PALETTES, parsePaletteId } from "./theme/palettes";
export { readPreference, writePreference } from "./preferenceStorage";
export { ThemeProvider, type ThemeProviderProps } from "./theme/ThemeProvider";
export type { ThemeContextValue } from "./theme/themeContext";
export { parseThemePreference, THEME_KEY } from "./theme/themePreference";
export { toggleTheme } from "./theme/toggleTheme";
export type { Palette, PaletteId, ResolvedTheme, ThemePreference } from "./theme/types";
export { useTheme } from "./theme/useTheme";
export { useToggleThemeShortcut } from "./theme/useToggleThemeShortcut";
export { withMembership } from "./setMembership";
