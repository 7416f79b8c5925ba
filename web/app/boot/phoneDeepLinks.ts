// Boot on a phone: the links the app was opened with decide the first screen (or finish a
// provider sign-in) before the root renders, so the first frame is already the right one.
import { useAppStore, type AppStore } from "../../navigation/appStore";
import { finishNativeSignIn } from "../auth/nativeSignIn";
import { endpoints } from "../../platform/endpoints";
import { SCREENS } from "../frame/screens";
import { detectPlatform } from "../../platform/shell/detectPlatform";
import type { Platform } from "../../platform/types";
import { parseDeepLink, type DeepLink } from "./deepLink";
import { readLaunchLinks } from "./launchLinks";

/** The web application and the product's website (where the policies live) both own "/mobile". */
function websiteOrigins(): string[] {
  return [endpoints.webAppBaseUrl, endpoints.privacyPolicyUrl].flatMap((address) => {
    try {
      return [new URL(address).origin];
    } catch {
      return [];
    }
  });
}

export async function applyDeepLink(raw: string, link: DeepLink, app: AppStore = useAppStore.getState()): Promise<void> {
  switch (link.kind) {
    case "home":
      app.navigate("home");
      if (link.request === "voice") app.requestVoice();
      if (link.request === "meeting") app.requestMeeting();
      if (link.request === "scan") app.requestScan();
      return;
    case "tasks":
      if (link.taskId) app.navigateToTask(link.taskId);
      else app.navigate("tasks");
      return;
    case "sign-in":
      // The sign-in screen says what went wrong; the link itself has nothing more to report.
      await finishNativeSignIn(link.params).catch((error: unknown) => console.warn("[deep-link] sign-in failed", error));
      return;
    case "ignored":
      console.warn(link.log, raw);
      return;
  }
}

/**
 * Step six of boot. Resolves once every launch link has been applied (immediately off the
 * phones: browsers and the desktop shell have no launch links).
 */
export async function openLaunchLinks(platform: Promise<Platform> = detectPlatform()): Promise<void> {
  const where = await platform;
  if (where !== "ios" && where !== "android") return;
  const origins = websiteOrigins();
  for (const raw of await readLaunchLinks()) await applyDeepLink(raw, parseDeepLink(raw, origins));
  // A task opens inside its conversation, so the chat's code is wanted straight away.
  if (useAppStore.getState().appView === "tasks") SCREENS.home.load().catch(() => undefined);
}
