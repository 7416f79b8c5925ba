// The screens of the application frame, each loaded when it is first shown. A screen that a
// later version builds replaces its `notReady` line here with its own import.
import { lazy, type ComponentType, type LazyExoticComponent } from "react";
import type { AppView } from "../../navigation/types";
import type { SkeletonShape } from "./ScreenSkeleton";

type ScreenModule = { default: ComponentType };

export interface ScreenEntry {
  Screen: LazyExoticComponent<ComponentType>;
  /** Starts loading the screen's code without showing it. */
  load(): Promise<ScreenModule>;
  /** The shape shown while the code loads. */
  skeleton: SkeletonShape;
}

export type ScreenId = AppView | "staff-pages";

function screen(load: () => Promise<ScreenModule>, skeleton: SkeletonShape): ScreenEntry {
  return { Screen: lazy(load), load, skeleton };
}

const notReady = (name: string) => () =>
  import("./ScreenNotReady").then((module): ScreenModule => ({ default: module.screenNotReady(name) }));

export const SCREENS: Record<ScreenId, ScreenEntry> = {
  home: screen(() => import("../../chat/home/HomePage"), "chat"),
  chats: screen(() => import("./ChatsScreen"), "chat"),
  tasks: screen(() => import("../../tasks/TasksPage"), "board"),
  vault: screen(() => import("../../vault/screen/SavedPage"), "list"),
  integrations: screen(notReady("Accounts"), "list"),
  workflows: screen(() => import("../../automations/WorkflowsPage"), "list"),
  people: screen(() => import("../../people/PeoplePage"), "list"),
  pages: screen(notReady("Pages"), "cards"),
  "staff-pages": screen(notReady("Pages"), "cards"),
  plugin: screen(notReady("This page"), "page"),
  settings: screen(() => import("../../settings/SettingsPage"), "settings"),
  admin: screen(notReady("The staff console"), "console"),
};

// Saved, Settings and the staff console show the account rather than one profile's data, so
// a profile switch leaves them standing; every other screen starts afresh for the new profile.
const ACROSS_PROFILES: ReadonlySet<ScreenId> = new Set<ScreenId>(["vault", "settings", "admin"]);

export interface ScreenChoice {
  id: ScreenId;
  keyedByProfile: boolean;
}

export function screenFor(view: AppView, isStaff: boolean): ScreenChoice {
  const id: ScreenId = view === "pages" && isStaff ? "staff-pages" : view in SCREENS ? view : "home";
  return { id, keyedByProfile: !ACROSS_PROFILES.has(id) };
}

/** The screens a user is likely to open next, loaded while the first one settles. */
export function preloadBackgroundScreens(): void {
  for (const id of ["vault", "integrations", "workflows", "settings"] as const) {
    // A failed preload is not an error yet: the screen tries again when it is opened, and
    // its error boundary speaks then.
    SCREENS[id].load().catch(() => undefined);
  }
}
