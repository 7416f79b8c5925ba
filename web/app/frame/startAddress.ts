// The address the window was opened with, read before hash routing rewrites it. A link that
// opens a particular screen ("#/tasks/…") goes straight there, even for a profile that has not
// been through onboarding yet.
const startHash = typeof window === "undefined" ? "" : window.location.hash;

/** Whether `hash` names a screen: anything but nothing, "#" and "#/". */
export function namesScreen(hash: string): boolean {
  return hash !== "" && hash !== "#" && hash !== "#/";
}

export const startAddressNamesScreen = (): boolean => namesScreen(startHash);
