// Where the interface runs: a browser, the desktop shell, or the shell on a phone.
import { invokeNative, isDesktopShell } from "./native";
import type { Platform } from "../types";

export async function detectPlatform(): Promise<Platform> {
  if (!isDesktopShell()) return "web";
  try {
    const { osType } = await invokeNative("os_info");
    if (osType === "ios" || osType === "android") return osType;
  } catch {
    // A shell that cannot say which OS it runs on is still a shell; treat it as a desktop.
  }
  return "desktop";
}
