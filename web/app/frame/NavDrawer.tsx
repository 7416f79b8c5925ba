// The narrow layout's navigation: a panel that slides in from the left over the screen. It
// closes on navigation (the store's navigate closes it), on the backdrop, on Escape and on a
// left swipe.
import { useEffect, useRef, type TouchEvent } from "react";
import { useAppStore } from "../../navigation/appStore";
import { ProfileSwitcher } from "../../account/profiles/ProfileSwitcher";
import { AccountSummary } from "./AccountSummary";
import { isCloseSwipe, type TouchPoint } from "./drawerSwipe";
import { NAV_ITEMS } from "./navItems";
import { NavEntry, NavList } from "./NavList";
import { SignOutButton } from "../../account/SignOutButton";
import type { FrameUser } from "./types";
import type { Navigation } from "./useNavigation";

function pointOf(event: TouchEvent): TouchPoint | null {
  const touch = event.changedTouches[0];
  return touch ? { x: touch.clientX, y: touch.clientY } : null;
}

export function NavDrawer({ user, navigation }: { user: FrameUser; navigation: Navigation }) {
  const open = useAppStore((state) => state.navDrawerOpen);
  const setOpen = useAppStore((state) => state.setNavDrawerOpen);
  const panel = useRef<HTMLDivElement>(null);
  const swipeStart = useRef<TouchPoint | null>(null);

  useEffect(() => {
    if (!open) return;
    const element = panel.current;
    element?.focus();
    if (element && typeof element.animate === "function" && !window.matchMedia?.("(prefers-reduced-motion: reduce)").matches) {
      element.animate([{ transform: "translateX(-100%)" }, { transform: "none" }], { duration: 200, easing: "ease-out" });
    }
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [open, setOpen]);

  if (!open) return null;
  return (
    <div className="fixed inset-0 z-40">
      <button type="button" aria-label="Close navigation" tabIndex={-1} className="absolute inset-0 bg-black/40" onClick={() => setOpen(false)} />
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Navigation"
        tabIndex={-1}
        className="absolute inset-y-0 left-0 flex w-[min(20rem,82%)] flex-col gap-3 overflow-y-auto bg-sidebar p-3 pt-[max(0.75rem,env(safe-area-inset-top))] text-sidebar-foreground shadow-xl outline-none"
        onTouchStart={(event) => (swipeStart.current = pointOf(event))}
        onTouchEnd={(event) => {
          const end = pointOf(event);
          if (swipeStart.current && end && isCloseSwipe(swipeStart.current, end)) setOpen(false);
          swipeStart.current = null;
        }}
      >
        <ProfileSwitcher />
        <nav aria-label="Main">
          <NavList items={navigation.items} badges={navigation.badges} />
        </nav>
        <div className="mt-auto flex items-center gap-1 border-t border-border pt-3 pb-[env(safe-area-inset-bottom)]">
          <div className="min-w-0 flex-1">
            <NavEntry item={NAV_ITEMS.settings}>
              <AccountSummary user={user} fallbackName="Settings" />
            </NavEntry>
          </div>
          <SignOutButton />
        </div>
      </div>
    </div>
  );
}
