import { cleanup, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { initialAppState, useAppStore } from "../../navigation/appStore";
import { DRAFT_PREFIX } from "../composer/drafts";
import { ChatTestProvider, testChatValue } from "../transcript/view/testing/ChatTestProvider";
import { openHomeConversation, useAskWorkflowThread, useOpenStandingThread, useSwitchSession } from "./sessionHooks";

beforeEach(() => {
  useAppStore.setState(initialAppState);
  window.localStorage.clear();
});
afterEach(() => cleanup());

function withChat() {
  const value = testChatValue();
  const wrapper = ({ children }: { children: ReactNode }) => <ChatTestProvider value={value}>{children}</ChatTestProvider>;
  return { value, wrapper };
}

describe("session hooks", () => {
  test("outside the provider the thread actions are null", () => {
    expect(renderHook(() => useSwitchSession()).result.current).toBeNull();
    expect(renderHook(() => useOpenStandingThread()).result.current).toBeNull();
  });

  test("a workflow's thread opens at once on the home screen, with the draft seeded", () => {
    const { value, wrapper } = withChat();
    window.localStorage.setItem(`${DRAFT_PREFIX}wf-9`, "Half a thought");
    const ask = renderHook(() => useAskWorkflowThread(), { wrapper }).result.current;
    ask("9", "Build this workflow for me: Weekly report");
    expect(value.actions.switchSession).toHaveBeenCalledWith("wf-9");
    expect(window.localStorage.getItem(`${DRAFT_PREFIX}wf-9`)).toBe("Half a thought\n\nBuild this workflow for me: Weekly report");
    expect(useAppStore.getState().pendingHomeThread).toBeNull();
  });

  test("elsewhere the home screen is asked to open the workflow's thread", () => {
    const { value, wrapper } = withChat();
    useAppStore.getState().navigate("workflows");
    const ask = renderHook(() => useAskWorkflowThread(), { wrapper }).result.current;
    ask("9");
    expect(value.actions.switchSession).not.toHaveBeenCalled();
    expect(useAppStore.getState()).toMatchObject({ appView: "home", pendingHomeThread: "wf-9" });
    expect(window.localStorage.getItem(`${DRAFT_PREFIX}wf-9`)).toBeNull();
  });

  test("the home screen opens the thread asked for, else the standing one", () => {
    const actions = { switchSession: vi.fn(async () => undefined), openStandingThread: vi.fn() };
    openHomeConversation("wf-9", actions);
    expect(actions.switchSession).toHaveBeenCalledWith("wf-9");
    expect(actions.openStandingThread).not.toHaveBeenCalled();
    openHomeConversation(null, actions);
    expect(actions.openStandingThread).toHaveBeenCalledTimes(1);
  });
});
