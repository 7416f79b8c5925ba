// The interface's start. The start page has already painted the theme's background (and, on
// narrow screens, the splash); the steps below run in this order so the first real frame is
// the right screen with the last known data.
import "@fontsource-variable/inter";
import "@fontsource-variable/jetbrains-mono";
import "./styles.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { ConfirmPromptHost } from "./app/auth/confirm/ConfirmPromptHost";
import { SecureAccountGate } from "./app/auth/secure/SecureAccountGate";
import { SessionGate } from "./app/auth/SessionGate";
import { installAccountDataHandlers } from "./account/accountData";
import { ExternalLinkInterceptor, onExternalLinkOpened } from "./app/boot/externalLinks";
import { PersistedQueryProvider } from "./app/boot/PersistedQueryProvider";
import { openLaunchLinks } from "./app/boot/phoneDeepLinks";
import { ProfileSwitchPrefetch } from "./app/boot/ProfileSwitchPrefetch";
import { rootErrorOptions } from "./app/boot/renderErrors";
import { startScreenAnalytics } from "./app/boot/screenAnalytics";
import { prefetchStartData } from "./app/boot/startPrefetch";
import { AppFrame } from "./app/frame/AppFrame";
import { preloadBackgroundScreens } from "./app/frame/screens";
import { ProfileProvider } from "./account/profiles/ProfileProvider";
import { createQueryClient } from "./platform/queryClient";
import { reportError } from "./platform/errors/reportError";
import { applyWindowTheme } from "./platform/shell/windowTheme";
import { afterTwoFrames, hideSplashWhenReady } from "./app/boot/splash";
import { installDebugInstrumentation, recordExternalLink } from "./telemetry/debugLog/instrumentation";
import { applyStoredPalette, setFailureReporter, ThemeProvider, Toaster, TooltipProvider } from "./ui";

// 1. The debug log's instrumentation (console, fetch, WebSocket) comes first, so the rest of
//    boot is recorded; links sent out of the app are recorded with it.
installDebugInstrumentation();
onExternalLinkOpened(recordExternalLink);

// 2. Screen analytics: the first screen now, every later one as it is shown.
startScreenAnalytics();

// 3. The chosen palette, the words the component kit's failures are told in, and what leaves
//    with the account or with its session.
applyStoredPalette();
setFailureReporter((error, fallback) => reportError(error, { fallback }));
installAccountDataHandlers();

// 4. The profiles and the active profile's agent configuration, while the code still loads.
const queryClient = createQueryClient();
void prefetchStartData(queryClient);

// 5. The screens people open next, once the first frames are out.
afterTwoFrames(preloadBackgroundScreens);

// 6. On phones, the links the app was opened with pick the first screen.
const launchLinksApplied = openLaunchLinks();

// 8. The splash goes once the cache is back and the links are applied (or the wait is over).
let markCacheRestored = () => {};
const cacheRestored = new Promise<void>((resolve) => (markCacheRestored = resolve));
hideSplashWhenReady(Promise.all([cacheRestored, launchLinksApplied]));

// 7. The root.
function SignedInApp() {
  return (
    <SessionGate>
      {(user, session) => {
        const app = (
          <ProfileProvider>
            <ProfileSwitchPrefetch />
            <AppFrame user={user} />
          </ProfileProvider>
        );
        // The remembered user's window is shown while the check runs; the account gate asks
        // only once the real session is known, and keeps the same window (no remount) meanwhile.
        return <SecureAccountGate sessionId={session?.id ?? null}>{app}</SecureAccountGate>;
      }}
    </SessionGate>
  );
}

createRoot(document.getElementById("root")!, rootErrorOptions).render(
  <StrictMode>
    <PersistedQueryProvider client={queryClient} onRestored={() => markCacheRestored()}>
      <ThemeProvider defaultTheme="system" onThemeChange={applyWindowTheme}>
        <TooltipProvider>
          <ExternalLinkInterceptor />
          <SignedInApp />
          <ConfirmPromptHost />
          <Toaster />
        </TooltipProvider>
      </ThemeProvider>
    </PersistedQueryProvider>
  </StrictMode>,
);
