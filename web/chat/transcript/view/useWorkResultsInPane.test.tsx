import { render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ArtifactPaneContext, type ArtifactPaneValue } from "../../../vault/viewers/artifactPaneContext";
import { ChatTestProvider, testChatValue, type ChatValueOverrides } from "../../testing/ChatTestProvider";
import type { ChatMessage, ToolEntry } from "../../types";
import { useWorkResultsInPane } from "./useWorkResultsInPane";

function Probe() {
  useWorkResultsInPane();
  return null;
}

const ask: ChatMessage = { id: "u", role: "user", content: "make a csv", createdAt: 0 };
const turn = (...tools: ToolEntry[]): ChatMessage[] => [ask, { id: "a", role: "assistant", content: "", createdAt: 0, tools }];
const wrote = (id: string, itemId: string): ToolEntry => ({ id, name: "vault", status: "done", artifactItemId: itemId });
const opened = (id: string, itemId: string): ToolEntry => ({ id, name: "vault", status: "done", openedItemId: itemId });

/** Draws the chat through a series of states and records what reached the pane. */
function play(states: ChatValueOverrides[]) {
  const pane: ArtifactPaneValue = { available: true, source: null, revision: 0, open: false, show: vi.fn(), produced: vi.fn(), close: vi.fn() };
  const draw = (state: ChatValueOverrides) => (
    <ArtifactPaneContext.Provider value={pane}>
      <ChatTestProvider value={testChatValue(state)}>
        <Probe />
      </ChatTestProvider>
    </ArtifactPaneContext.Provider>
  );
  const { rerender, unmount } = render(draw(states[0]));
  for (const state of states.slice(1)) rerender(draw(state));
  unmount();
  return pane;
}

describe("useWorkResultsInPane", () => {
  it("sends each new item of a running turn to the pane: written ones as produced, opened ones as shown", () => {
    const pane = play([
      { status: "thinking", session: { messages: turn() } },
      { status: "thinking", session: { messages: turn(wrote("t1", "csv")) } },
      { status: "streaming", session: { messages: turn(wrote("t1", "csv"), opened("t2", "notes")) } },
      { status: "streaming", session: { messages: turn(wrote("t1", "csv"), opened("t2", "notes")) } },
    ]);
    expect(pane.produced).toHaveBeenCalledTimes(1);
    expect(pane.produced).toHaveBeenCalledWith({ type: "vault", itemId: "csv" });
    expect(pane.show).toHaveBeenCalledTimes(1);
    expect(pane.show).toHaveBeenCalledWith({ type: "vault", itemId: "notes" });
  });

  it("opens nothing for a conversation switched to, nor for items that arrive once no turn runs", () => {
    const pane = play([
      { status: "connected", session: { activeSessionId: "s1", messages: turn() } },
      { status: "connected", session: { activeSessionId: "s2", messages: turn(wrote("t1", "csv")) } },
      { status: "connected", session: { activeSessionId: "s2", messages: turn(wrote("t1", "csv"), wrote("t2", "png")) } },
    ]);
    expect(pane.produced).not.toHaveBeenCalled();
    expect(pane.show).not.toHaveBeenCalled();
  });
});
