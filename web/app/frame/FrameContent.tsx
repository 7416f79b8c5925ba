// The screen for `appView`, loaded on demand, inside its own error boundary.
import { Suspense, useLayoutEffect, useRef } from "react";
import { useAppStore } from "../../navigation/appStore";
import { useProfiles } from "../../account/profiles/profileContext";
import { ScreenErrorBoundary } from "./ScreenErrorBoundary";
import { ScreenSkeleton } from "./ScreenSkeleton";
import { SCREENS, screenFor } from "./screens";

export function FrameContent({ isStaff }: { isStaff: boolean }) {
  const appView = useAppStore((state) => state.appView);
  const { activeProfileId } = useProfiles();
  const scroller = useRef<HTMLElement>(null);

  // A new screen (or the same screen for another profile) starts at its top, at once: a
  // smooth scroll would show the old position sliding away under the new content.
  useLayoutEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
  }, [appView, activeProfileId]);

  const { id, keyedByProfile } = screenFor(appView, isStaff);
  const { Screen, skeleton } = SCREENS[id];
  // The boundary shares the screen's key, so leaving a failed screen clears its card.
  const key = keyedByProfile ? `${id}:${activeProfileId ?? ""}` : id;
  return (
    <main ref={scroller} className="relative min-h-0 flex-1 overflow-y-auto" data-screen={id}>
      <ScreenErrorBoundary key={key}>
        <Suspense fallback={<ScreenSkeleton shape={skeleton} />}>
          <Screen />
        </Suspense>
      </ScreenErrorBoundary>
    </main>
  );
}
