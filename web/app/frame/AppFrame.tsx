// The signed-in application: onboarding for a new profile, then the navigation (sidebar or
// top bar and drawer), the banners, and the screen for `appView`.
import { lazy, Suspense, useCallback, useEffect, useRef, useState, type RefObject, type TouchEvent } from "react";
import { FrameSkeleton } from "../../ui";
import { useAppStore } from "../../navigation/appStore";
import { startHashRouting } from "../routing/hashRouting";
import { detectPlatform } from "../../platform/shell/detectPlatform";
import { useProfiles } from "../../account/profiles/profileContext";
import { useAcceptInviteLink } from "../../people";
import { isEdgeSwipe, type TouchPoint } from "./drawerSwipe";
import { ChatConnection } from "./ChatConnection";
import { FrameContent } from "./FrameContent";
import { FrameSlot } from "./frameSlots";
import { ImpersonationBanner } from "./ImpersonationBanner";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";
import { NavDrawer } from "./NavDrawer";
import { Sidebar } from "./Sidebar";
import { readSidebarOpen, writeSidebarOpen } from "./sidebarPreference";
import { startAddressNamesScreen } from "./startAddress";
import { SwitchingProfileVeil } from "./SwitchingProfileVeil";
import { TopBar } from "./TopBar";
import { roleOf, type FrameUser } from "./types";
import { useGlobalShortcuts } from "./useGlobalShortcuts";
import { useNarrowLayout } from "../../ui/useMediaQuery";
import { useNavigation } from "./useNavigation";

export const ENTRANCE_MS = 4_000;

// Most starts are not a profile's first: its code loads only when it is needed.
const OnboardingFlow = lazy(() => import("./onboarding/OnboardingFlow").then((module) => ({ default: module.OnboardingFlow })));

export function AppFrame({ user }: { user: FrameUser }) {
  return (
    <ChatConnection>
      <ProfileFrame user={user} />
    </ChatConnection>
  );
}

function ProfileFrame({ user }: { user: FrameUser }) {
  const { activeProfile, isLoading } = useProfiles();
  // Profiles that left onboarding in this window; their list entry may still be on its way.
  const [leftOnboarding, setLeftOnboarding] = useState<ReadonlySet<string>>(() => new Set());
  const [onboardingShown, setOnboardingShown] = useState<string | null>(null);
  const [entrance, setEntrance] = useState(false);

  useEffect(() => startHashRouting(window), []);
  // An invite link opened before signing up connects the new account, onboarding or not.
  useAcceptInviteLink();

  const profileId = activeProfile?.id ?? null;
  const needsOnboarding =
    profileId !== null &&
    (onboardingShown === profileId ||
      (activeProfile?.onboardingCompletedAt == null && !startAddressNamesScreen() && !leftOnboarding.has(profileId)));

  // Once shown, onboarding stays until the user leaves it, even after the first job has marked
  // the profile complete.
  useEffect(() => {
    if (needsOnboarding && onboardingShown !== profileId) setOnboardingShown(profileId);
  }, [needsOnboarding, onboardingShown, profileId]);

  const leave = useCallback(
    (finished: boolean) => {
      if (profileId) setLeftOnboarding((left) => new Set(left).add(profileId));
      setOnboardingShown(null);
      setEntrance(finished);
    },
    [profileId],
  );

  if (!activeProfile && isLoading) return <FrameSkeleton sidebarCollapsed={!readSidebarOpen()} />;
  if (needsOnboarding && profileId) {
    return (
      <ScreenErrorBoundary>
        <Suspense fallback={<FrameSkeleton />}>
          <OnboardingFlow profileId={profileId} onLeave={leave} />
        </Suspense>
      </ScreenErrorBoundary>
    );
  }
  return <FrameLayout user={user} entrance={entrance} />;
}

function FrameLayout({ user, entrance }: { user: FrameUser; entrance: boolean }) {
  const navigation = useNavigation(roleOf(user));
  const narrow = useNarrowLayout();
  const [sidebarOpen, setSidebarOpen] = useState(readSidebarOpen);
  const appView = useAppStore((state) => state.appView);
  const taskOpen = useAppStore((state) => state.appView === "tasks" && state.taskId !== null);
  const root = useRef<HTMLDivElement>(null);
  const ios = useIsIos();
  const edgeSwipeStart = useRef<TouchPoint | null>(null);

  const toggleSidebar = useCallback(() => {
    if (narrow) {
      const app = useAppStore.getState();
      app.setNavDrawerOpen(!app.navDrawerOpen);
      return;
    }
    setSidebarOpen((open) => {
      writeSidebarOpen(!open);
      return !open;
    });
  }, [narrow]);

  useGlobalShortcuts({ hasWaitingRun: navigation.waitingRuns > 0, toggleSidebar });
  useEntrance(root, entrance);

  // The drawer belongs to the narrow layout; widening the window puts the sidebar back.
  useEffect(() => {
    if (!narrow) useAppStore.getState().setNavDrawerOpen(false);
  }, [narrow]);

  const onTouchStart = (event: TouchEvent) => {
    const touch = event.touches[0];
    edgeSwipeStart.current = ios && narrow && touch ? { x: touch.clientX, y: touch.clientY } : null;
  };
  const onTouchEnd = (event: TouchEvent) => {
    const start = edgeSwipeStart.current;
    const touch = event.changedTouches[0];
    edgeSwipeStart.current = null;
    if (!start || !touch || !isEdgeSwipe(start, { x: touch.clientX, y: touch.clientY })) return;
    // From the edge, a screen with somewhere to go back to goes back; otherwise the drawer opens.
    const app = useAppStore.getState();
    if (app.mobileBack) app.mobileBack();
    else app.setNavDrawerOpen(true);
  };

  return (
    <div ref={root} className="flex h-full bg-background" onTouchStart={onTouchStart} onTouchEnd={onTouchEnd}>
      {!narrow && <Sidebar user={user} navigation={navigation} open={sidebarOpen} onToggle={toggleSidebar} />}
      <div className="flex min-w-0 flex-1 flex-col">
        {narrow && <TopBar />}
        <ImpersonationBanner />
        <FrameSlot name="connection-banner" />
        <FrameSlot name="update-prompt" />
        <FrameContent isStaff={navigation.isStaff} />
      </div>
      {narrow && <NavDrawer user={user} navigation={navigation} />}
      {appView !== "home" && !taskOpen && <FrameSlot name="voice-button" />}
      <SwitchingProfileVeil />
    </div>
  );
}

function useIsIos(): boolean {
  const [ios, setIos] = useState(false);
  useEffect(() => {
    let current = true;
    void detectPlatform().then((platform) => current && setIos(platform === "ios"));
    return () => {
      current = false;
    };
  }, []);
  return ios;
}

/** The frame's arrival after onboarding, played once. */
function useEntrance(root: RefObject<HTMLDivElement | null>, play: boolean): void {
  useEffect(() => {
    const element = root.current;
    if (!play || !element || typeof element.animate !== "function") return;
    if (window.matchMedia?.("(prefers-reduced-motion: reduce)").matches) return;
    const animation = element.animate(
      [
        { opacity: 0, transform: "scale(0.98)" },
        { opacity: 1, transform: "none" },
      ],
      { duration: ENTRANCE_MS, easing: "cubic-bezier(0.16, 1, 0.3, 1)" },
    );
    // Cancelling rejects `finished`; nothing waits on it.
    animation.finished.catch(() => undefined);
    return () => animation.cancel();
  }, [root, play]);
}
