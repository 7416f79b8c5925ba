// Asking someone to connect: by address ("Connect with someone") or, for a contact who has an
// account, by that account ("Ask {name} to connect"). An address nobody has signed up with
// becomes a contact the user can invite from its row.
import { useState, type FormEvent } from "react";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { reportSuccess } from "../platform/errors/reportError";
import { Button, Dialog, DialogClose, Textarea, TextField } from "../ui";
import { playHaptic } from "../ui/haptics";
import { NOTE_LIMIT, requestConnection } from "./connectionCalls";
import { addContact } from "./contactsApi";
import { contactName } from "./contactText";
import { FormEnd } from "./FormEnd";
import type { Contact } from "./types";

export const RELATIONSHIP_LIMIT = 60;
export const REQUEST_FAILED = "Could not send the request.";
export const INVALID_EMAIL = "Enter a valid email address.";

export const requestSentText = (who: string): string => `Request sent to ${who}. They appear in your list once they accept.`;
export const notOnVeltoText = (email: string): string =>
  `${email} is not on Velto yet, so there was nobody to ask. They are in your contacts now: use Invite on their row to ask them to join.`;

export interface ConnectDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** The contact to ask by their account; without one the dialog asks for an address. */
  contact?: Contact | null;
  onChanged(): void;
}

export function ConnectDialog({ open, onOpenChange, contact, onChanged }: ConnectDialogProps) {
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title={contact ? `Ask ${contactName(contact)} to connect` : "Connect with someone"}
    >
      {open ? <ConnectForm contact={contact ?? null} onDone={() => onOpenChange(false)} onChanged={onChanged} /> : null}
    </Dialog>
  );
}

function ConnectForm({ contact, onDone, onChanged }: { contact: Contact | null; onDone(): void; onChanged(): void }) {
  const [email, setEmail] = useState("");
  const [relationship, setRelationship] = useState("");
  const [intro, setIntro] = useState("");
  const [emailError, setEmailError] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const [notOnVelto, setNotOnVelto] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const address = email.trim();
    if (!contact && !address.includes("@")) {
      setEmailError(INVALID_EMAIL);
      return;
    }
    setEmailError(null);
    setFailure(null);
    setSending(true);
    try {
      const to = contact ? (contact.velto_user_id ?? "") : address;
      const outcome = await requestConnection(to, relationship, intro);
      if (outcome === "not_on_velto" && !contact) {
        await addContact(address);
        setNotOnVelto(address);
      } else if (outcome === "not_on_velto") {
        throw new Error(REQUEST_FAILED);
      } else {
        playHaptic("done");
        reportSuccess(requestSentText(contact ? (contact.primary_email?.trim() || contactName(contact)) : address));
        onDone();
      }
      onChanged();
    } catch (error) {
      playHaptic("fail");
      setFailure(friendlyErrorMessage(error, REQUEST_FAILED));
    } finally {
      setSending(false);
    }
  };

  if (notOnVelto !== null) {
    return (
      <div className="flex flex-col gap-4">
        <p className="text-sm text-foreground">{notOnVeltoText(notOnVelto)}</p>
        <div className="flex justify-end">
          <DialogClose asChild>
            <Button>Done</Button>
          </DialogClose>
        </div>
      </div>
    );
  }

  return (
    <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
      {contact ? null : (
        <TextField
          label="Their email"
          type="email"
          autoComplete="off"
          value={email}
          onChange={(event) => setEmail(event.target.value)}
          error={emailError ?? undefined}
        />
      )}
      <TextField
        label="How do you know them?"
        placeholder="accountant"
        maxLength={RELATIONSHIP_LIMIT}
        value={relationship}
        onChange={(event) => setRelationship(event.target.value)}
      />
      <Textarea
        label="Your message"
        placeholder="Hi, I'd like to connect."
        maxLength={NOTE_LIMIT}
        rows={3}
        value={intro}
        onChange={(event) => setIntro(event.target.value)}
      />
      <FormEnd failure={failure} busy={sending} label="Send request" busyLabel="Sending…" />
    </form>
  );
}
