import * as TooltipPrimitive from "@radix-ui/react-tooltip";
import { useContext, type ReactElement, type ReactNode } from "react";
import { HasTooltipProvider, TooltipProvider } from "./TooltipProvider";

export interface TooltipProps {
  content: ReactNode;
  /** One element that can hold a ref and take props (a button, a link). */
  children: ReactElement;
  side?: "top" | "right" | "bottom" | "left";
  align?: "start" | "center" | "end";
}

export function Tooltip({ content, children, side = "top", align = "center" }: TooltipProps) {
  const tooltip = (
    <TooltipPrimitive.Root>
      <TooltipPrimitive.Trigger asChild>{children}</TooltipPrimitive.Trigger>
      <TooltipPrimitive.Portal>
        <TooltipPrimitive.Content
          side={side}
          align={align}
          sideOffset={6}
          collisionPadding={8}
          className="z-50 max-w-xs animate-fade-in rounded-md bg-foreground px-2 py-1 text-xs font-medium text-background shadow-md"
        >
          {content}
        </TooltipPrimitive.Content>
      </TooltipPrimitive.Portal>
    </TooltipPrimitive.Root>
  );
  return useContext(HasTooltipProvider) ? tooltip : <TooltipProvider>{tooltip}</TooltipProvider>;
}
