// One dialog for every name the screen asks for: a new folder, a folder's or an item's new
// name. The name is checked as the service would before anything is sent; a refusal (ours
// or the service's) stays in the dialog under the field.
import { useState, type FormEvent } from "react";
import { Dialog, TextField } from "../../../ui";
import { DialogActions } from "../formParts";
import { friendlyAreaErrorMessage } from "../../../platform/errors/friendlyError";
import { checkName } from "../itemNames";

export interface NameDialogProps {
  title: string;
  label: string;
  initial?: string;
  placeholder?: string;
  submitLabel: string;
  busyLabel: string;
  /** The sentence when the service refuses without one of its own. */
  failure: string;
  onSubmit(name: string): Promise<void>;
  onClose(): void;
}

export function NameDialog({ title, label, initial = "", placeholder, submitLabel, busyLabel, failure, onSubmit, onClose }: NameDialogProps) {
  const [value, setValue] = useState(initial);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const trimmed = value.trim();
  const unchanged = initial !== "" && trimmed === initial.trim();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const checked = checkName(value);
    if (!checked.ok) return setError(checked.error);
    setBusy(true);
    setError(null);
    try {
      await onSubmit(checked.name);
      onClose();
    } catch (failed) {
      setError(friendlyAreaErrorMessage("savedItems", failed, failure));
      setBusy(false);
    }
  };

  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()} title={title} size="sm">
      <form onSubmit={submit} className="flex flex-col gap-4">
        <TextField
          label={label}
          value={value}
          placeholder={placeholder}
          autoFocus
          onChange={(event) => {
            setValue(event.target.value);
            setError(null);
          }}
          error={error ?? undefined}
        />
        <DialogActions submitLabel={submitLabel} busyLabel={busyLabel} busy={busy} disabled={trimmed === "" || unchanged} />
      </form>
    </Dialog>
  );
}
