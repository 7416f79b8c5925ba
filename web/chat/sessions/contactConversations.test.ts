import { describe, expect, test, vi } from "vitest";
import type { SessionListEntry } from "../types";
import { findContactSessions, openContactConversation } from "./contactConversations";
import type { ListSessionsOptions, SessionListResult } from "./sessionsApi";

const entry = (id: string, lastActivity: string): SessionListEntry => ({ session_id: id, created_at: "", last_activity: lastActivity, message_count: 1 });

function listing(byPhone: Record<string, SessionListResult>) {
  return vi.fn(async (options: ListSessionsOptions) => byPhone[options.search ?? ""] ?? { sessions: [], total: 0 });
}

describe("contact conversations", () => {
  test("each phone is searched among channel sessions; results merge by id, newest first", async () => {
    const listSessions = listing({
      "+15550100": { sessions: [entry("ch-a", "2026-02-01T10:00:00Z"), entry("ch-b", "2026-02-03T10:00:00Z")], total: 2 },
      "+15550199": { sessions: [entry("ch-b", "2026-02-03T10:00:00Z"), entry("ch-c", "2026-02-02T10:00:00Z"), entry("ch-d", "not a date")], total: 3 },
    });
    const found = await findContactSessions({ listSessions }, ["+15550100", " ", "+15550199"]);
    expect(found.sessions.map((session) => session.session_id)).toEqual(["ch-b", "ch-c", "ch-a", "ch-d"]);
    expect(listSessions.mock.calls.map(([options]) => options)).toEqual([
      { page: 1, perPage: 20, channels: "only", search: "+15550100" },
      { page: 1, perPage: 20, channels: "only", search: "+15550199" },
    ]);
  });

  test("the newest conversation is switched to; none found switches nowhere", async () => {
    const switchSession = vi.fn(async () => undefined);
    const listSessions = listing({ "+1": { sessions: [entry("ch-a", "2026-02-01T10:00:00Z"), entry("ch-b", "2026-02-05T10:00:00Z")], total: 2 } });
    expect(await openContactConversation({ listSessions }, ["+1"], switchSession)).toEqual({ sessionId: "ch-b" });
    expect(switchSession).toHaveBeenCalledWith("ch-b");

    switchSession.mockClear();
    expect(await openContactConversation({ listSessions }, ["+2"], switchSession)).toEqual({ sessionId: null });
    expect(switchSession).not.toHaveBeenCalled();
  });

  test("an error is reported only when every search failed", async () => {
    const failed = { sessions: [], total: 0, error: "Could not load conversations." };
    const some = listing({ "+1": failed, "+2": { sessions: [entry("ch-a", "2026-02-01T10:00:00Z")], total: 1 } });
    expect(await findContactSessions({ listSessions: some }, ["+1", "+2"])).toEqual({ sessions: [entry("ch-a", "2026-02-01T10:00:00Z")] });
    const all = listing({ "+1": failed });
    expect(await openContactConversation({ listSessions: all }, ["+1"], vi.fn())).toEqual({ sessionId: null, error: "Could not load conversations." });
  });
});
