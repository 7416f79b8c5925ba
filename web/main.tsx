import "@fontsource-variable/inter";
import "@fontsource-variable/jetbrains-mono";
import "./styles.css";
import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { resetVaultAccessToken } from "./client/accessToken";
import { onSessionChanged } from "./client/authSession";
import { ConfirmPromptHost } from "./client/auth/confirm/ConfirmPromptHost";
import { SecureAccountGate } from "./client/auth/secure/SecureAccountGate";
import { SessionGate } from "./client/auth/SessionGate";
import { onClearOnSignOut } from "./client/auth/signOutHandlers";
import { PlaceholderFrame } from "./client/frame/PlaceholderFrame";
import { ProfileProvider } from "./client/profiles/ProfileProvider";
import { createQueryClient } from "./client/queryClient";
import { resetAnalytics } from "./telemetry/analytics";
import { applyStoredPalette, ThemeProvider, Toaster, TooltipProvider } from "./ui";
import { hideSplashAfterPaint } from "./splash";

applyStoredPalette();

// What belongs to the signed-in account leaves with it; a new session token means another
// session, whose access token must be fetched afresh.
onClearOnSignOut(resetVaultAccessToken);
onClearOnSignOut(resetAnalytics);
onSessionChanged(resetVaultAccessToken);

const queryClient = createQueryClient();

function Root() {
  useEffect(hideSplashAfterPaint, []);
  return (
    <SessionGate>
      {(user, session) => {
        const app = (
          <ProfileProvider>
            <PlaceholderFrame user={user} />
          </ProfileProvider>
        );
        // The remembered user's window is shown while the check runs; the account gate waits
        // for the real session.
        return session ? <SecureAccountGate sessionId={session.id}>{app}</SecureAccountGate> : app;
      }}
    </SessionGate>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <ThemeProvider defaultTheme="system">
        <TooltipProvider>
          <Root />
          <ConfirmPromptHost />
          <Toaster />
        </TooltipProvider>
      </ThemeProvider>
    </QueryClientProvider>
  </StrictMode>,
);
