import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { initialAppState, useAppStore } from "../../navigation/appStore";
import { onNativeSignInError } from "../auth/nativeSignIn";
import { SCREENS } from "../frame/screens";
import type { Platform } from "../../platform/types";
import { NOT_A_URL, UNKNOWN_SCREEN } from "./deepLink";
import { openLaunchLinks } from "./phoneDeepLinks";

function shellWithLaunchLinks(answer: () => Promise<unknown>) {
  const invoke = vi.fn(async (command: string) => {
    if (command === "launch_links") return answer();
    throw new Error(`unexpected command ${command}`);
  });
  window.__VELTO__ = { invoke, listen: () => () => undefined, emit: () => undefined };
  return invoke;
}

const on = (platform: Platform) => Promise.resolve(platform);

beforeEach(() => {
  useAppStore.setState(initialAppState);
});
afterEach(() => {
  delete window.__VELTO__;
});

describe("openLaunchLinks", () => {
  it.each(["web", "desktop"] as const)("on %s never asks for launch links", async (platform) => {
    const invoke = shellWithLaunchLinks(async () => ["velto://open/tasks"]);
    await openLaunchLinks(on(platform));
    expect(invoke).not.toHaveBeenCalled();
    expect(useAppStore.getState().appView).toBe("home");
  });

  it("opens a task and starts loading the chat's code with it", async () => {
    const loadChat = vi.spyOn(SCREENS.home, "load").mockResolvedValue({ default: () => null });
    shellWithLaunchLinks(async () => ["velto://open/tasks/t%201"]);
    await openLaunchLinks(on("android"));
    expect(useAppStore.getState()).toMatchObject({ appView: "tasks", taskId: "t 1" });
    expect(loadChat).toHaveBeenCalled();
  });

  it.each([
    ["velto://open/scan", "pendingScan"],
    ["velto://open/voice", "pendingVoice"],
    ["velto://open/meeting", "pendingMeeting"],
  ] as const)("%s opens home with its one-shot request", async (link, flag) => {
    useAppStore.getState().navigate("vault");
    shellWithLaunchLinks(async () => [link]);
    await openLaunchLinks(on("ios"));
    expect(useAppStore.getState()).toMatchObject({ appView: "home", [flag]: true });
  });

  it("logs links it cannot use and leaves the screen as it was", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    useAppStore.getState().navigate("vault");
    shellWithLaunchLinks(async () => ["not a link", "velto://open/nowhere"]);
    await openLaunchLinks(on("android"));
    expect(warn.mock.calls.map(([line]) => line)).toEqual([NOT_A_URL, UNKNOWN_SCREEN]);
    expect(useAppStore.getState().appView).toBe("vault");
  });

  it("hands a cancelled provider sign-in to the sign-in screen", async () => {
    const heard: string[] = [];
    const stop = onNativeSignInError((message) => heard.push(message));
    shellWithLaunchLinks(async () => ["velto://open/sign-in?error=access_denied"]);
    await openLaunchLinks(on("ios"));
    expect(heard).toEqual(["Sign in was cancelled."]);
    stop();
  });

  it.each([
    ["refuses the command", () => Promise.reject(new Error("unknown command"))],
    ["answers something other than a list", () => Promise.resolve({ link: "velto://open/tasks" })],
  ])("finishes quietly when the shell %s", async (_, answer) => {
    shellWithLaunchLinks(answer);
    await expect(openLaunchLinks(on("android"))).resolves.toBeUndefined();
    expect(useAppStore.getState().appView).toBe("home");
  });
});
