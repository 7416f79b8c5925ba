// One way of confirming at a time: the password, an authenticator or backup code, a passkey,
// or signing in again. Errors show under the input in the product's words.
import { useState } from "react";
import { Button, PasswordField, TextField } from "../../../ui";
import { callAuth } from "../../../account/authClient";
import { CEREMONY_FAILED, signInWithPasskey } from "../passkeys";
import type { AuthReply } from "../../../account/types";
import { signInFailureText } from "../signin/failureText";
import { TextLink } from "../signin/TextLink";
import { nextConfirmMethod, type ConfirmMethod } from "./confirmMethods";

const FAILED = "Could not confirm it's you. Try again.";

export interface ConfirmMethodFormProps {
  methods: ConfirmMethod[];
  onConfirmed(): void;
  onSignInAgain(): void;
}

export function ConfirmMethodForm({ methods, onConfirmed, onSignInAgain }: ConfirmMethodFormProps) {
  const [method, setMethod] = useState<ConfirmMethod>(methods[0]);
  const [backup, setBackup] = useState(false);
  const [input, setInput] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const switchTo = (next: ConfirmMethod, useBackup = false) => {
    setMethod(next);
    setBackup(useBackup);
    setInput("");
    setError(null);
  };

  async function confirm(): Promise<void> {
    if (method === "sign-in") return onSignInAgain();
    setBusy(true);
    setError(null);
    try {
      let reply: AuthReply<unknown>;
      if (method === "password") reply = await callAuth("/confirm/password", { password: input });
      else if (method === "totp") reply = await callAuth(backup ? "/two-factor/verify-backup-code" : "/two-factor/verify-totp", { code: input.trim() });
      else reply = await signInWithPasskey();
      if (reply.error) {
        setError(signInFailureText(reply.error.status === CEREMONY_FAILED ? null : reply.error, FAILED));
        return;
      }
      onConfirmed();
    } finally {
      setBusy(false);
    }
  }

  const needsInput = method === "password" || method === "totp";
  const button = method === "passkey" ? "Use passkey" : method === "sign-in" ? "Sign in again" : "Confirm";
  return (
    <form
      noValidate
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        if (!needsInput || input.trim()) void confirm();
      }}
    >
      {method === "password" && (
        <PasswordField label="Password" autoFocus value={input} error={error ?? undefined} disabled={busy} onChange={(event) => setInput(event.target.value)} />
      )}
      {method === "totp" && (
        <TextField
          key={backup ? "backup" : "totp"}
          autoFocus
          label={backup ? "Backup code" : "Authenticator code"}
          placeholder={backup ? undefined : "6-digit code"}
          inputMode={backup ? "text" : "numeric"}
          autoComplete="one-time-code"
          value={input}
          error={error ?? undefined}
          disabled={busy}
          onChange={(event) => setInput(event.target.value)}
        />
      )}
      {!needsInput && error && (
        <p role="alert" className="text-xs font-medium text-destructive">
          {error}
        </p>
      )}
      <Button type="submit" busy={busy} disabled={needsInput && !input.trim()}>
        {button}
      </Button>
      <div className="flex flex-col items-center gap-2">
        {method === "totp" && (
          <TextLink disabled={busy} onClick={() => switchTo("totp", !backup)}>
            {backup ? "Use authenticator" : "Use a backup code"}
          </TextLink>
        )}
        {methods.length > 1 && (
          <TextLink disabled={busy} onClick={() => switchTo(nextConfirmMethod(methods, method))}>
            Use another way
          </TextLink>
        )}
      </div>
    </form>
  );
}
