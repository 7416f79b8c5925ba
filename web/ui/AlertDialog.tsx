// Asks before an action that cannot be undone. The confirm button waits for the action: the
// dialog stays open while it runs, closes when it succeeds, and stays open with the failure
// reported when it fails, so the user can try again without reopening it.
import * as AlertDialogPrimitive from "@radix-ui/react-alert-dialog";
import { useState, type ReactElement, type ReactNode } from "react";
import { Button } from "./Button";
import { descriptionClassName, footerClassName, overlayClassName, panelClassName, titleClassName } from "./dialogStyles";
import { reportFailure } from "./failureReporter";

export interface AlertDialogProps {
  open?: boolean;
  defaultOpen?: boolean;
  onOpenChange?(open: boolean): void;
  trigger?: ReactElement;
  title: ReactNode;
  description: ReactNode;
  confirmLabel: string;
  cancelLabel?: string;
  /** Shown on the confirm button while the action runs, such as "Deleting…". */
  busyLabel?: string;
  /** Paints the confirm button as destructive. */
  destructive?: boolean;
  /** The sentence shown if the action fails without one of its own. */
  failureMessage?: string;
  onConfirm(): void | Promise<void>;
}

export function AlertDialog({
  open: controlledOpen,
  defaultOpen = false,
  onOpenChange,
  trigger,
  title,
  description,
  confirmLabel,
  cancelLabel = "Cancel",
  busyLabel,
  destructive = false,
  failureMessage,
  onConfirm,
}: AlertDialogProps) {
  const [uncontrolledOpen, setUncontrolledOpen] = useState(defaultOpen);
  const [busy, setBusy] = useState(false);
  const open = controlledOpen ?? uncontrolledOpen;

  const setOpen = (next: boolean) => {
    if (busy && !next) return;
    if (controlledOpen === undefined) setUncontrolledOpen(next);
    onOpenChange?.(next);
  };

  const confirm = async () => {
    setBusy(true);
    try {
      await onConfirm();
    } catch (error) {
      setBusy(false);
      reportFailure(error, failureMessage);
      return;
    }
    setBusy(false);
    if (controlledOpen === undefined) setUncontrolledOpen(false);
    onOpenChange?.(false);
  };

  return (
    <AlertDialogPrimitive.Root open={open} onOpenChange={setOpen}>
      {trigger && <AlertDialogPrimitive.Trigger asChild>{trigger}</AlertDialogPrimitive.Trigger>}
      <AlertDialogPrimitive.Portal>
        <AlertDialogPrimitive.Overlay className={overlayClassName} />
        <AlertDialogPrimitive.Content className={panelClassName("sm")}>
          <div className="flex flex-col gap-1.5">
            <AlertDialogPrimitive.Title className={titleClassName}>{title}</AlertDialogPrimitive.Title>
            <AlertDialogPrimitive.Description className={descriptionClassName}>{description}</AlertDialogPrimitive.Description>
          </div>
          <div className={footerClassName}>
            <AlertDialogPrimitive.Cancel asChild>
              <Button variant="outline" disabled={busy}>
                {cancelLabel}
              </Button>
            </AlertDialogPrimitive.Cancel>
            <Button variant={destructive ? "destructive" : "primary"} busy={busy} busyLabel={busyLabel} onClick={confirm}>
              {confirmLabel}
            </Button>
          </div>
        </AlertDialogPrimitive.Content>
      </AlertDialogPrimitive.Portal>
    </AlertDialogPrimitive.Root>
  );
}
