// A modal dialog: focus stays inside while it is open, Esc or the close button dismiss it,
// and focus goes back to where it was when it closes.
import * as DialogPrimitive from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import type { ReactElement, ReactNode } from "react";
import { cx } from "./cx";
import { descriptionClassName, footerClassName, overlayClassName, panelClassName, titleClassName, type DialogSize } from "./dialogStyles";
import { IconButton } from "./IconButton";

export interface DialogProps {
  open?: boolean;
  defaultOpen?: boolean;
  onOpenChange?(open: boolean): void;
  /** The element that opens the dialog (it must take a ref), when the dialog opens itself. */
  trigger?: ReactElement;
  title: ReactNode;
  description?: ReactNode;
  /** The buttons at the bottom; wrap a cancelling one in `DialogClose`. */
  footer?: ReactNode;
  size?: DialogSize;
  className?: string;
  children?: ReactNode;
}

export const DialogClose = DialogPrimitive.Close;

export function Dialog({ open, defaultOpen, onOpenChange, trigger, title, description, footer, size = "md", className, children }: DialogProps) {
  return (
    <DialogPrimitive.Root open={open} defaultOpen={defaultOpen} onOpenChange={onOpenChange}>
      {trigger && <DialogPrimitive.Trigger asChild>{trigger}</DialogPrimitive.Trigger>}
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className={overlayClassName} />
        <DialogPrimitive.Content
          className={panelClassName(size, className)}
          {...(description == null ? { "aria-describedby": undefined } : {})}
        >
          <div className="flex flex-col gap-1.5 pr-8">
            <DialogPrimitive.Title className={titleClassName}>{title}</DialogPrimitive.Title>
            {description != null && (
              <DialogPrimitive.Description className={descriptionClassName}>{description}</DialogPrimitive.Description>
            )}
          </div>
          {children}
          {footer != null && <div className={footerClassName}>{footer}</div>}
          {/* Last in the tab order, so opening the dialog focuses its first field, not "Close". */}
          <DialogPrimitive.Close asChild>
            <IconButton label="Close" icon={<X />} size="sm" tooltip={false} className={cx("absolute top-4 right-4")} />
          </DialogPrimitive.Close>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}
