// The look shared by Dialog and AlertDialog: a dimmed backdrop and a centred panel.
import { cx } from "./cx";

export const overlayClassName = "fixed inset-0 z-50 bg-overlay animate-fade-in";

const PANEL_WIDTHS = { sm: "max-w-sm", md: "max-w-lg", lg: "max-w-2xl" } as const;
export type DialogSize = keyof typeof PANEL_WIDTHS;

export function panelClassName(size: DialogSize, className?: string): string {
  return cx(
    "fixed top-1/2 left-1/2 z-50 flex max-h-[calc(100dvh-2rem)] w-[calc(100%-2rem)] -translate-x-1/2 -translate-y-1/2 flex-col",
    "gap-4 overflow-y-auto rounded-xl border border-border bg-popover p-6 text-popover-foreground shadow-xl animate-pop-in outline-none",
    PANEL_WIDTHS[size],
    className,
  );
}

export const titleClassName = "text-lg leading-6 font-semibold text-foreground";
export const descriptionClassName = "text-sm text-muted-foreground";
export const footerClassName = "mt-2 flex flex-col-reverse gap-2 sm:flex-row sm:justify-end";
