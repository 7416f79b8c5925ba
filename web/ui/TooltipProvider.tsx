// Shared tooltip timing for the whole application: after one tooltip opened, moving to the
// next shows it without waiting again.
import * as TooltipPrimitive from "@radix-ui/react-tooltip";
import { createContext, type ReactNode } from "react";

export const TOOLTIP_DELAY_MS = 300;

/** True below a TooltipProvider, so a lone Tooltip (a test, an isolated view) can bring its own. */
export const HasTooltipProvider = createContext(false);

export function TooltipProvider({ children, delayDuration = TOOLTIP_DELAY_MS }: { children?: ReactNode; delayDuration?: number }) {
  return (
    <TooltipPrimitive.Provider delayDuration={delayDuration}>
      <HasTooltipProvider.Provider value={true}>{children}</HasTooltipProvider.Provider>
    </TooltipPrimitive.Provider>
  );
}
