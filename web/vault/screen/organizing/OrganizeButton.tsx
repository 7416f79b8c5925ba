// "Organize": asks first, then has the service re-file every file by the user's preference.
// Files move in the background, so the toast says they will arrive over the next minute.
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { toast } from "sonner";
import { AlertDialog, Button, Tooltip } from "../../../ui";
import { reportError } from "../../../platform/errors/reportError";
import { organizeFiles } from "../../organize";

export function organizeToast(enqueued: number): string {
  if (enqueued === 0) return "Nothing to organize yet.";
  return `Organizing ${enqueued} ${enqueued === 1 ? "file" : "files"}… they'll move into folders over the next minute.`;
}

export function OrganizeButton({ profileId, disabled }: { profileId: string; disabled: boolean }) {
  const client = useQueryClient();
  const [asking, setAsking] = useState(false);
  const [running, setRunning] = useState(false);
  const stop = useRef<(() => void) | null>(null);
  // The later reloads belong to this screen; leaving it stops them.
  useEffect(() => () => stop.current?.(), []);

  const organize = async () => {
    setAsking(false);
    setRunning(true);
    try {
      const run = await organizeFiles(client, profileId);
      stop.current?.();
      stop.current = run.stop;
      toast.success(organizeToast(run.enqueued));
    } catch (error) {
      reportError(error, { fallback: "Could not start organizing your files." });
    } finally {
      setRunning(false);
    }
  };

  return (
    <>
      <Tooltip content="Re-file all your files into folders using your organization preference">
        <Button variant="outline" size="sm" busy={running} busyLabel="Organizing…" disabled={disabled} onClick={() => setAsking(true)}>
          Organize
        </Button>
      </Tooltip>
      <AlertDialog
        open={asking}
        onOpenChange={setAsking}
        title="Organize all your files?"
        description="Velto will re-file every file into folders using your organization preference. Files you placed by hand stay where they are, and nothing is deleted."
        confirmLabel="Organize"
        onConfirm={organize}
      />
    </>
  );
}
