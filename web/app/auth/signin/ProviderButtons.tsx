// "Continue with Google", "Continue with Apple", "Sign in with passkey": one to three in a row,
// the one used last outlined and marked "Last used".
import { KeyRound } from "lucide-react";
import { Button } from "../../../ui";
import type { SignInMethod, SocialProvider } from "../../../account/types";

export interface ProviderButtonsProps {
  google: boolean;
  apple: boolean;
  passkey: boolean;
  lastUsed: SignInMethod | null;
  busy: boolean;
  onProvider(provider: SocialProvider): void;
  onPasskey(): void;
}

export function ProviderButtons({ google, apple, passkey, lastUsed, busy, onProvider, onPasskey }: ProviderButtonsProps) {
  const choices: { method: SignInMethod; label: string; run(): void }[] = [];
  if (google) choices.push({ method: "google", label: "Continue with Google", run: () => onProvider("google") });
  if (apple) choices.push({ method: "apple", label: "Continue with Apple", run: () => onProvider("apple") });
  if (passkey) choices.push({ method: "passkey", label: "Sign in with passkey", run: onPasskey });
  if (!choices.length) return null;

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-3 text-xs text-muted-foreground">
        <span className="h-px flex-1 bg-border" />
        or
        <span className="h-px flex-1 bg-border" />
      </div>
      <div className={choices.length > 1 ? "grid gap-2 sm:grid-flow-col sm:auto-cols-fr" : "grid"}>
        {choices.map(({ method, label, run }) => {
          const last = method === lastUsed;
          return (
            <div key={method} className="relative flex flex-col">
              <Button
                variant={last ? "outline" : "secondary"}
                disabled={busy}
                onClick={run}
                icon={method === "passkey" ? <KeyRound aria-hidden="true" /> : undefined}
                aria-describedby={last ? `last-used-${method}` : undefined}
                className={last ? "border-primary" : undefined}
              >
                {label}
              </Button>
              {last && (
                <span id={`last-used-${method}`} className="absolute -top-2 right-2 rounded-full bg-primary px-1.5 text-[0.625rem] font-medium text-primary-foreground">
                  Last used
                </span>
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}
