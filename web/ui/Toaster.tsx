// The toast area: bottom centre, with close buttons and colours per kind. `reportError`
// (platform/errors/reportError) sends its toasts here and may lift an important one to the top centre.
import type { CSSProperties } from "react";
import { Toaster as SonnerToaster } from "sonner";
import { useTheme } from "./theme/useTheme";

// Plain toasts take the palette's popover colours; the error, success and warning colours
// stay sonner's own, which read well on every palette.
const PALETTE_COLOURS = {
  "--normal-bg": "var(--popover)",
  "--normal-text": "var(--popover-foreground)",
  "--normal-border": "var(--border)",
} as CSSProperties;

export function Toaster() {
  const { resolvedTheme } = useTheme();
  return (
    <SonnerToaster
      position="bottom-center"
      closeButton
      richColors
      theme={resolvedTheme}
      style={PALETTE_COLOURS}
      toastOptions={{ classNames: { toast: "font-sans" } }}
    />
  );
}
