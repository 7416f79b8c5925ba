// Where the tab configuration and the last open tab live. The older keys are read once, only
// while the new ones are missing, and what they held is written under the new keys.
import { readPreference, writePreference } from "../ui/preferenceStorage";
import { legacyOpenTabKey, legacyTabsKey, openTabKey, parseOpenTab, parseTabConfig, tabsKey } from "./tabConfig";
import type { TabConfig } from "./types";

export function loadTabConfig(profileId: string | null): TabConfig {
  const current = readPreference(tabsKey(profileId));
  if (current !== null) return parseTabConfig(current);
  const legacy = readPreference(legacyTabsKey(profileId));
  if (legacy === null) return parseTabConfig(null);
  const converted = parseTabConfig(legacy, true);
  saveTabConfig(profileId, converted);
  return converted;
}

export function saveTabConfig(profileId: string | null, config: TabConfig): void {
  writePreference(tabsKey(profileId), JSON.stringify(config));
}

export function loadOpenTab(profileId: string | null): string | null {
  const current = readPreference(openTabKey(profileId));
  if (current !== null) return parseOpenTab(current);
  const converted = parseOpenTab(readPreference(legacyOpenTabKey(profileId)), true);
  if (converted !== null) saveOpenTab(profileId, converted);
  return converted;
}

export function saveOpenTab(profileId: string | null, id: string): void {
  writePreference(openTabKey(profileId), id);
}
