// Turning on two-factor: confirm the password, add the key to an authenticator app (a QR code,
// or the key itself on touch-first devices where the app is on the same screen), prove it with
// a first code, then keep the backup codes.
import { useEffect, useState } from "react";
import { Button, PasswordField, TextField } from "../../../ui";
import { track } from "../../../telemetry/analytics";
import { callAuth } from "../../../account/authClient";
import { signInFailureText } from "../signin/failureText";
import { CopyButton } from "./CopyButton";
import { groupsOfFour, totpSecret } from "./totpKey";

type Step = { kind: "password" } | { kind: "verify"; uri: string; codes: string[] } | { kind: "codes"; codes: string[] };

const touchFirst = () => window.matchMedia?.("(pointer: coarse)").matches === true;

function QrCode({ uri }: { uri: string }) {
  const [src, setSrc] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    void import("qrcode").then((qr) => qr.toDataURL(uri, { margin: 1, width: 192 })).then((url) => current && setSrc(url));
    return () => {
      current = false;
    };
  }, [uri]);
  return src ? (
    <img src={src} alt="QR code for your authenticator app" className="size-48 self-center rounded-md bg-white p-2" />
  ) : (
    <div className="size-48 self-center rounded-md bg-muted" />
  );
}

function Key({ uri }: { uri: string }) {
  const secret = totpSecret(uri) ?? "";
  return (
    <div className="flex items-center justify-between gap-3 rounded-md border border-border px-3 py-2">
      <code className="font-mono text-sm break-all">{groupsOfFour(secret)}</code>
      <CopyButton text={secret} label="Copy key" />
    </div>
  );
}

export function TwoFactorSetup({ onDone }: { onDone(): void }) {
  const [step, setStep] = useState<Step>({ kind: "password" });
  const [input, setInput] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [showKey, setShowKey] = useState(false);

  async function submit(): Promise<void> {
    setBusy(true);
    setError(null);
    try {
      if (step.kind === "password") {
        const reply = await callAuth<{ totpURI?: string; backupCodes?: string[] }>("/two-factor/enable", { password: input });
        if (reply.error || !reply.data?.totpURI) return setError(signInFailureText(reply.error, "Could not turn on two-factor authentication."));
        setStep({ kind: "verify", uri: reply.data.totpURI, codes: reply.data.backupCodes ?? [] });
      } else if (step.kind === "verify") {
        const reply = await callAuth("/two-factor/verify-totp", { code: input.trim() });
        if (reply.error) return setError(signInFailureText(reply.error, "That code didn't work."));
        track("two_factor_enabled");
        setStep({ kind: "codes", codes: step.codes });
      }
      setInput("");
    } finally {
      setBusy(false);
    }
  }

  if (step.kind === "codes") {
    return (
      <div className="flex flex-col gap-4">
        <p className="text-sm">Save your backup codes.</p>
        <ul className="grid grid-cols-2 gap-x-6 gap-y-1 rounded-md border border-border p-3 font-mono text-sm" aria-label="Backup codes">
          {step.codes.map((code) => (
            <li key={code}>{code}</li>
          ))}
        </ul>
        <CopyButton text={step.codes.join("\n")} label="Copy codes" />
        <Button onClick={onDone}>I've saved them</Button>
      </div>
    );
  }

  return (
    <form
      noValidate
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        if (input.trim()) void submit();
      }}
    >
      {step.kind === "password" ? (
        <PasswordField label="Confirm your password" value={input} error={error ?? undefined} disabled={busy} onChange={(event) => setInput(event.target.value)} />
      ) : (
        <>
          {touchFirst() ? (
            <>
              <Key uri={step.uri} />
              <a href={step.uri} className="text-center text-sm font-medium underline-offset-4 hover:underline">
                Open in authenticator app
              </a>
            </>
          ) : (
            <>
              <p className="text-sm">Scan this with your authenticator app.</p>
              <QrCode uri={step.uri} />
              {showKey ? (
                <Key uri={step.uri} />
              ) : (
                <button type="button" className="text-sm font-medium underline-offset-4 hover:underline" onClick={() => setShowKey(true)}>
                  Can't scan? Enter the key instead
                </button>
              )}
            </>
          )}
          <TextField
            label="Code"
            placeholder="6-digit code"
            inputMode="numeric"
            autoComplete="one-time-code"
            value={input}
            error={error ?? undefined}
            disabled={busy}
            onChange={(event) => setInput(event.target.value)}
          />
        </>
      )}
      <Button type="submit" busy={busy} busyLabel={step.kind === "password" ? "Starting…" : "Checking…"} disabled={!input.trim()}>
        {step.kind === "password" ? "Continue" : "Turn on"}
      </Button>
    </form>
  );
}
