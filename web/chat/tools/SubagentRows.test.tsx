import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { AgentChatContext, type AgentChatValue } from "../agentChatContext";
import type { ChatController } from "../chatController";
import type { SessionsApi } from "../sessions/sessionsApi";
import type { ChatMessage, SubagentEntry } from "../types";
import { SubagentRows } from "./SubagentRows";

afterEach(cleanup);

function show(subagents: SubagentEntry[], api: Partial<SessionsApi>) {
  const controller = { sessionsApi: api } as unknown as ChatController;
  render(
    <AgentChatContext.Provider value={{ value: {} as AgentChatValue, controller }}>
      <SubagentRows subagents={subagents} />
    </AgentChatContext.Provider>,
  );
}

const helper = (status: SubagentEntry["status"], more: Partial<SubagentEntry> = {}): SubagentEntry => ({
  childId: "child-1",
  role: "researcher",
  task: "Find hotels in Alfama",
  status,
  ...more,
});

const message = (role: ChatMessage["role"], content: string, tools: string[] = []): ChatMessage => ({
  id: `${role}-${content}`,
  role,
  content,
  createdAt: 1,
  ...(tools.length ? { tools: tools.map((name, i) => ({ id: `t${i}`, name, status: "done" as const })) } : {}),
});

describe("a helper at work", () => {
  test("it can be stopped, and a refused stop leaves the button to try again", async () => {
    const stopSubagent = vi.fn().mockRejectedValueOnce(new Error("Could not stop the subagent (409)")).mockResolvedValueOnce(undefined);
    show([helper("running", { currentTool: "veltor_vault__web_search", outputTokens: 120 })], { stopSubagent });
    expect(screen.getByText("Find hotels in Alfama")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "stop" }));
    expect(stopSubagent).toHaveBeenCalledWith("child-1");
    await screen.findByRole("button", { name: "stop" });
    fireEvent.click(screen.getByRole("button", { name: "stop" }));
    expect(stopSubagent).toHaveBeenCalledTimes(2);
  });

  test("opening it shows what it is doing and what it has written so far", () => {
    show([helper("running", { currentTool: "veltor_vault__web_search", outputTokens: 120 })], {});
    fireEvent.click(screen.getByRole("button", { name: /Find hotels in Alfama/ }));
    expect(screen.getByText(/^researcher · web_search · .*120 out$/)).toBeTruthy();
    expect(screen.getByText("Nothing written yet.")).toBeTruthy();
  });
});

describe("what a finished helper did", () => {
  test.each<[string, Partial<SessionsApi>, string[]]>([
    [
      "its own messages, with the tools of each counted",
      {
        fetchSessionMessages: async () => ({
          messages: [message("user", "Find hotels"), message("assistant", "", ["web_search", "mcp__x__web_search", "recall"]), message("assistant", "Three hotels fit.")],
        }),
      },
      ["web_search ×2 · recall", "Three hotels fit."],
    ],
    [
      "its result when it kept no messages",
      { fetchSessionMessages: async () => ({ messages: [message("user", "Find hotels")] }), readSubagent: async () => ({ status: "done", text: "Booked one." }) },
      ["Booked one."],
    ],
    ["a plain line when it recorded nothing", { fetchSessionMessages: async () => ({ messages: [] }), readSubagent: async () => ({ status: "done", text: " " }) }, ["It recorded nothing."]],
    ["a failure to read it", { fetchSessionMessages: async () => ({ messages: [], error: "Could not load" }) }, ["Could not load what it did"]],
    [
      "a failure to read its result",
      { fetchSessionMessages: async () => ({ messages: [] }), readSubagent: async () => Promise.reject(new Error("Could not load the subagent (500)")) },
      ["Could not load what it did"],
    ],
  ])("%s", async (_case, api, shown) => {
    show([helper("done")], api);
    expect(screen.getByText("done")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "stop" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Find hotels in Alfama/ }));
    for (const text of shown) expect(await screen.findByText(text)).toBeTruthy();
  });
});
