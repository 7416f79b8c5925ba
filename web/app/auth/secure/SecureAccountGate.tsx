// Between the session gate and the application: an account the service says must add a second
// factor is asked to do so first, unless the user chose "Not now" in this browser session.
// Until the service has answered (or while the window shows the remembered user, before any
// session), the application stays as it is: swapping it for a skeleton would throw away what
// the user already did in it, and a failed check lets the user in anyway.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { Button, Card } from "../../../ui";
import { isDesktopShell } from "../../../platform/shell/native";
import { callAuth } from "../../../account/authClient";
import { CEREMONY_FAILED, registerPasskey } from "../passkeys";
import { signInFailureText } from "../signin/failureText";
import { signOut } from "../../../account/signOut";
import { choseNotNow, rememberNotNow } from "./secondFactorNotNow";
import { TwoFactorSetup } from "./TwoFactorSetup";

type Status = "checking" | "required" | "clear";

export function SecureAccountGate({ sessionId, children }: { sessionId: string | null; children?: ReactNode }) {
  const [status, setStatus] = useState<Status>("checking");
  const [notNow, setNotNow] = useState(() => sessionId !== null && choseNotNow(sessionId));
  const [passkeyBusy, setPasskeyBusy] = useState(false);
  const [passkeyError, setPasskeyError] = useState<string | null>(null);
  const queryClient = useQueryClient();

  // Read afresh every time: the answer changes as soon as a factor is added.
  const check = useCallback(async () => {
    const reply = await callAuth<{ required?: unknown }>("/second-factor-status");
    // A failed check must not lock the user out of their own account.
    setStatus(reply.data?.required === true ? "required" : "clear");
  }, []);

  useEffect(() => {
    if (!sessionId) return;
    setNotNow(choseNotNow(sessionId));
    void check();
  }, [sessionId, check]);

  if (!sessionId || status !== "required" || notNow) return <>{children}</>;

  const usePasskey = async () => {
    setPasskeyBusy(true);
    setPasskeyError(null);
    const reply = await registerPasskey();
    setPasskeyBusy(false);
    if (!reply.error) return void check();
    if (reply.error.code !== "NotAllowedError") setPasskeyError(signInFailureText(reply.error.status === CEREMONY_FAILED ? null : reply.error, "Could not add a passkey."));
  };

  return (
    <main className="flex min-h-full items-start justify-center bg-background px-4 py-10 sm:items-center">
      <Card className="flex w-full max-w-sm flex-col gap-5 p-6">
        <h1 className="text-center text-xl font-semibold tracking-tight">Secure your account</h1>
        <TwoFactorSetup onDone={() => void check()} />
        {!isDesktopShell() && (
          <div className="flex flex-col gap-1.5">
            <Button variant="outline" busy={passkeyBusy} onClick={() => void usePasskey()}>
              Use a passkey instead
            </Button>
            {passkeyError && (
              <p role="alert" className="text-xs font-medium text-destructive">
                {passkeyError}
              </p>
            )}
          </div>
        )}
        <div className="flex justify-between">
          <Button
            variant="ghost"
            onClick={() => {
              rememberNotNow(sessionId);
              setNotNow(true);
            }}
          >
            Not now
          </Button>
          <Button variant="ghost" onClick={() => void signOut(queryClient).catch(() => undefined /* signOut has told the user */)}>
            Sign out
          </Button>
        </div>
      </Card>
    </main>
  );
}
