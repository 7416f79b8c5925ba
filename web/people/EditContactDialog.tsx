// Renaming a contact and the other names they go by; searching the directory matches those too.
import { useState, type FormEvent } from "react";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Dialog, TextField } from "../ui";
import { updateContact } from "./contactsApi";
import { aliasesText, contactName, parseAliases } from "./contactText";
import { FormEnd } from "./FormEnd";
import type { Contact } from "./types";

export const NAME_LIMIT = 120;
const SAVE_FAILED = "Could not save this contact.";

export interface EditContactDialogProps {
  contact: Contact | null;
  onClose(): void;
  onChanged(): void;
}

export function EditContactDialog({ contact, onClose, onChanged }: EditContactDialogProps) {
  return (
    <Dialog
      open={contact !== null}
      onOpenChange={(open) => (open ? undefined : onClose())}
      title={contact ? `Edit ${contactName(contact)}` : ""}
      description="What this list calls them, and the other names you look them up by."
    >
      {contact ? <EditForm key={contact.id} contact={contact} onClose={onClose} onChanged={onChanged} /> : null}
    </Dialog>
  );
}

function EditForm({ contact, onClose, onChanged }: { contact: Contact; onClose(): void; onChanged(): void }) {
  const [name, setName] = useState(contact.display_name ?? "");
  const [aliases, setAliases] = useState(aliasesText(contact));
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSaving(true);
    setFailure(null);
    try {
      await updateContact(contact.id, { name: name.trim(), aliases: parseAliases(aliases) });
      onChanged();
      onClose();
    } catch (error) {
      setFailure(friendlyErrorMessage(error, SAVE_FAILED));
    } finally {
      setSaving(false);
    }
  };

  return (
    <form className="flex flex-col gap-4" onSubmit={submit}>
      <TextField
        label="Name"
        maxLength={NAME_LIMIT}
        placeholder={contact.primary_email?.trim() || "Their name"}
        hint="Leave it empty to show their email address instead."
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <TextField
        label="Also known as"
        placeholder="accountant, Priya S"
        hint="Separate names with a comma. Searching your contacts matches these too. The first is how you know them."
        value={aliases}
        onChange={(event) => setAliases(event.target.value)}
      />
      <FormEnd failure={failure} busy={saving} label="Save" busyLabel="Saving…" />
    </form>
  );
}
