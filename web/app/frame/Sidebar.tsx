// The wide layout's navigation: expanded with labels, or collapsed to icons.
import { PanelLeftClose, PanelLeftOpen } from "lucide-react";
import { cx, IconButton } from "../../ui";
import { ProfileSwitcher } from "../../account/profiles/ProfileSwitcher";
import { AccountSummary } from "./AccountSummary";
import { NAV_ITEMS } from "./navItems";
import { NavEntry, NavList } from "./NavList";
import { SignOutButton } from "../../account/SignOutButton";
import type { FrameUser } from "./types";
import type { Navigation } from "./useNavigation";

export interface SidebarProps {
  user: FrameUser;
  navigation: Navigation;
  open: boolean;
  onToggle(): void;
}

export function Sidebar({ user, navigation, open, onToggle }: SidebarProps) {
  const compact = !open;
  return (
    <nav
      aria-label="Main"
      className={cx(
        "flex h-full shrink-0 flex-col gap-3 border-r border-border bg-sidebar p-3 text-sidebar-foreground transition-[width] duration-200",
        open ? "w-sidebar" : "w-sidebar-collapsed items-stretch",
      )}
      data-state={open ? "open" : "collapsed"}
    >
      <div className={cx("flex items-center gap-2", compact && "flex-col")}>
        {open && <span className="flex-1 px-1 font-semibold tracking-tight">Velto</span>}
        <IconButton
          label={open ? "Collapse sidebar" : "Expand sidebar"}
          icon={open ? <PanelLeftClose /> : <PanelLeftOpen />}
          onClick={onToggle}
          aria-expanded={open}
        />
      </div>
      {open && <ProfileSwitcher />}
      <NavList items={navigation.items} badges={navigation.badges} compact={compact} />
      <div className="mt-auto flex flex-col gap-2">
        <NavEntry item={NAV_ITEMS.settings} compact={compact} />
        {open && (
          <div className="flex items-center gap-2 border-t border-border px-1 pt-3 text-sm">
            <AccountSummary user={user} />
            <SignOutButton />
          </div>
        )}
      </div>
    </nav>
  );
}
