// The first visit of a profile: the home chat full screen under a welcome, "Skip for now",
// and, once the user's first job has run, a celebration and the way into the application.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Suspense, useEffect, useRef, useState } from "react";
import { Button } from "../../../ui";
import { track } from "../../../telemetry/analytics";
import { useAppStore } from "../../../navigation/appStore";
import { reportError } from "../../../platform/errors/reportError";
import { useProfiles } from "../../../account/profiles/profileContext";
import { ScreenErrorBoundary } from "../ScreenErrorBoundary";
import { ScreenSkeleton } from "../ScreenSkeleton";
import { SCREENS } from "../screens";
import { ToolPresentationProvider, useChatEvents, type ToolPresentation } from "../../../chat";
import { CelebrationCard } from "./CelebrationCard";
import { firstJobQuery } from "./firstJobQuery";
import { OnboardingIntro } from "./OnboardingIntro";

export const ONBOARDING_STEP_EVENT = "onboarding_step_reached";
export const SKIP_FAILED = "Could not skip for now. Try again.";
/** The pause between finding the first job and celebrating it, so the chat's own reply lands first. */
export const CELEBRATION_DELAY_MS = 2_000;
/** The chat inside onboarding keeps the agent's set-up calls out of sight. */
const ONBOARDING_TOOLS: ToolPresentation = { onboarding: true };

export interface OnboardingFlowProps {
  profileId: string;
  /** Onboarding is over; `finished` when the user went through it rather than skipping. */
  onLeave(finished: boolean): void;
}

export function OnboardingFlow({ profileId, onLeave }: OnboardingFlowProps) {
  const queryClient = useQueryClient();
  const { completeOnboarding } = useProfiles();
  const navigate = useAppStore((state) => state.navigate);
  const firstJob = useQuery(firstJobQuery(profileId));
  const job = firstJob.data ?? null;
  const [skipping, setSkipping] = useState(false);
  const [celebrating, setCelebrating] = useState(false);
  const recorded = useRef({ started: false, firstJob: false });

  useEffect(() => {
    if (recorded.current.started) return;
    recorded.current.started = true;
    track(ONBOARDING_STEP_EVENT, { step: "started" });
  }, []);

  // A turn of the assistant may have set up or run the first job: look again after each one.
  useChatEvents({
    onTurnComplete: () => void queryClient.invalidateQueries({ queryKey: firstJobQuery(profileId).queryKey }),
  });

  // The first job completes onboarding on the service at once: should the window close before
  // the user opens the application, the next start does not begin onboarding again.
  useEffect(() => {
    if (!job || recorded.current.firstJob) return;
    recorded.current.firstJob = true;
    track(ONBOARDING_STEP_EVENT, { step: "first_job_done" });
    completeOnboarding(profileId).catch((error) => reportError(error, { fallback: "Could not save your progress." }));
    const timer = setTimeout(() => setCelebrating(true), CELEBRATION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [job, profileId, completeOnboarding]);

  const skip = async () => {
    track(ONBOARDING_STEP_EVENT, { step: "skipped" });
    setSkipping(true);
    try {
      await completeOnboarding(profileId);
    } catch (error) {
      reportError(error, { fallback: SKIP_FAILED });
      setSkipping(false);
      return;
    }
    navigate("home");
    onLeave(false);
  };

  const open = () => {
    track(ONBOARDING_STEP_EVENT, { step: "finished" });
    onLeave(true);
  };

  const { Screen, skeleton } = SCREENS.home;
  return (
    <div className="flex h-full flex-col bg-background">
      <header className="flex h-14 shrink-0 items-center gap-3 border-b border-border px-4 pt-[env(safe-area-inset-top)]">
        <img src="/icon-192.png" alt="" className="size-7 rounded-lg" />
        <span className="flex-1 font-semibold tracking-tight">Velto</span>
        {job ? (
          <Button onClick={open}>Open Velto</Button>
        ) : (
          <Button variant="ghost" busy={skipping} busyLabel="Skipping…" onClick={() => void skip()}>
            Skip for now
          </Button>
        )}
      </header>
      <main className="relative min-h-0 flex-1 overflow-y-auto">
        <ScreenErrorBoundary>
          <Suspense fallback={<ScreenSkeleton shape={skeleton} />}>
            <ToolPresentationProvider value={ONBOARDING_TOOLS}>
              <Screen />
            </ToolPresentationProvider>
          </Suspense>
        </ScreenErrorBoundary>
        <OnboardingIntro />
        {job && celebrating && <CelebrationCard job={job} onOpen={open} onBackToChat={() => setCelebrating(false)} />}
      </main>
    </div>
  );
}
