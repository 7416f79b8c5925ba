// "Confirm it's you": shown while a request waits because the service wants the user to
// confirm their identity first. Mounted once at the root; every waiting request gets the one
// answer given here, and closing the dialog answers "no".
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { registerConfirmationHost } from "../../../platform/http/confirmation";
import { isDesktopShell } from "../../../platform/shell/native";
import { Dialog } from "../../../ui";
import { callAuth } from "../../../account/authClient";
import { signOut } from "../../../account/signOut";
import { ConfirmMethodForm } from "./ConfirmMethodForm";
import { usableConfirmMethods, type ConfirmMethod } from "./confirmMethods";

export function ConfirmPromptHost() {
  const [pending, setPending] = useState<{ answer(confirmed: boolean): void } | null>(null);
  const [methods, setMethods] = useState<ConfirmMethod[] | null>(null);
  const queryClient = useQueryClient();

  useEffect(
    () =>
      registerConfirmationHost(
        () =>
          new Promise<boolean>((answer) => {
            setMethods(null);
            setPending({ answer });
            void callAuth("/confirm/methods").then(({ data }) => setMethods(usableConfirmMethods(data, !isDesktopShell())));
          }),
      ),
    [],
  );

  const answer = (confirmed: boolean) => {
    pending?.answer(confirmed);
    setPending(null);
  };

  return (
    <Dialog open={pending !== null} onOpenChange={(open) => !open && answer(false)} title="Confirm it's you" size="sm">
      {pending &&
        (methods ? (
          <ConfirmMethodForm
            methods={methods}
            onConfirmed={() => answer(true)}
            onSignInAgain={() => {
              answer(false);
              void signOut(queryClient).catch(() => undefined);
            }}
          />
        ) : (
          <p role="status" className="text-sm text-muted-foreground">
            Loading…
          </p>
        ))}
    </Dialog>
  );
}
