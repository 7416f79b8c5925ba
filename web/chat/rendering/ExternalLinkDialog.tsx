// Every link out of a reply is confirmed first: the agent writes the address, so the user sees
// where it leads before the system browser opens it.
import { useState } from "react";
import { openExternalUrl } from "../../platform/shell/openExternalUrl";
import { Button, Dialog, DialogClose } from "../../ui";

export const OPEN_FAILED = "Couldn't open the link in your browser. Copy it and open it yourself.";

export interface ExternalLinkDialogProps {
  url: string;
  open: boolean;
  onOpenChange(open: boolean): void;
}

export function ExternalLinkDialog({ url, open, onOpenChange }: ExternalLinkDialogProps) {
  const [failed, setFailed] = useState(false);
  const [opening, setOpening] = useState(false);
  const change = (next: boolean) => {
    if (!next) setFailed(false);
    onOpenChange(next);
  };
  const follow = async () => {
    setOpening(true);
    setFailed(false);
    try {
      // Inside the shell this is its opener command; in a browser, a new tab.
      await openExternalUrl(url);
      change(false);
    } catch {
      setFailed(true);
    } finally {
      setOpening(false);
    }
  };
  return (
    <Dialog
      open={open}
      onOpenChange={change}
      title="Open external link?"
      size="sm"
      footer={
        <>
          <DialogClose asChild>
            <Button variant="outline">Cancel</Button>
          </DialogClose>
          <Button busy={opening} onClick={() => void follow()}>
            Open link
          </Button>
        </>
      }
    >
      <p className="rounded-md bg-muted px-3 py-2 font-mono text-xs break-all select-all">{url}</p>
      {failed && (
        <p role="alert" className="text-sm text-destructive">
          {OPEN_FAILED}
        </p>
      )}
    </Dialog>
  );
}
