// Naming a new profile. The dialog stays open with the reason when the service refuses.
import { useState } from "react";
import { Button, Dialog, DialogClose, TextField } from "../../ui";
import { friendlyErrorMessage } from "../../platform/errors/friendlyError";
import { useProfiles } from "./profileContext";

export function CreateProfileDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const { createProfile } = useProfiles();
  const [name, setName] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const create = async () => {
    if (!name.trim()) return setError("Name is required.");
    setBusy(true);
    setError(null);
    try {
      await createProfile(name.trim());
      setName("");
      onOpenChange(false);
    } catch (failure) {
      setError(friendlyErrorMessage(failure, "Failed to create profile"));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="New profile"
      size="sm"
      footer={
        <>
          <DialogClose asChild>
            <Button variant="ghost">Cancel</Button>
          </DialogClose>
          <Button busy={busy} busyLabel="Creating…" onClick={() => void create()}>
            Create profile
          </Button>
        </>
      }
    >
      <form
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void create();
        }}
      >
        <TextField label="Profile name" autoFocus value={name} error={error ?? undefined} disabled={busy} onChange={(event) => setName(event.target.value)} />
      </form>
    </Dialog>
  );
}
