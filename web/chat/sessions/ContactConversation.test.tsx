// Opening a contact: their newest channel conversation becomes the home screen's thread; a
// contact who never wrote in says so; a contact that is gone leads back to the list.
import { cleanup, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { useAppStore } from "../../navigation/appStore";
import { json } from "../../platform/testing/fakeFetch";
import { envelope, renderWithProfile, serveContacts } from "../../people/testing/renderWithProfile";
import { ContactConversation } from "./ContactConversation";

const sessionsByPhone: Record<string, Array<{ session_id: string; last_activity: string }>> = {
  "+1 555 0100": [{ session_id: "ch-old", last_activity: "2026-01-01T00:00:00Z" }],
  "+1 555 0199": [{ session_id: "ch-new", last_activity: "2026-03-01T00:00:00Z" }],
};

function serve(contacts: Array<{ id: string; phones?: string[] }>) {
  return serveContacts((_, url) => {
    if (url.pathname === "/v1/agent/contacts") return envelope({ contacts, total_pages: 1 });
    if (url.pathname === "/api/agent/api/sessions") {
      const found = sessionsByPhone[url.searchParams.get("search") ?? ""] ?? [];
      return json({ sessions: found, total: found.length });
    }
    return json({}, 404);
  });
}

beforeEach(() => useAppStore.setState({ appView: "chats", contactId: "c1", pendingHomeThread: null }));
afterEach(cleanup);

describe("opening a contact's conversation", () => {
  test("switches the chat to the newest conversation on any of their numbers", async () => {
    const fake = serve([{ id: "c1", phones: ["+1 555 0100", " ", "+1 555 0199"] }]);
    renderWithProfile(<ContactConversation contactId="c1" />);
    expect(screen.getByRole("status").textContent).toContain("Opening conversation…");
    await waitFor(() => expect(useAppStore.getState().pendingHomeThread).toBe("ch-new"));
    expect(useAppStore.getState().appView).toBe("home");
    const searches = fake.callsTo("/api/agent/api/sessions").map((c) => new URL(c.url).searchParams);
    expect(searches.map((q) => [q.get("channels"), q.get("per_page"), q.get("search")])).toEqual([
      ["only", "20", "+1 555 0100"],
      ["only", "20", "+1 555 0199"],
    ]);
  });

  test("a contact who never wrote in has no messages", async () => {
    serve([{ id: "c1", phones: [] }]);
    renderWithProfile(<ContactConversation contactId="c1" />);
    await screen.findByText("No messages");
    expect(screen.getByText("Conversations this contact starts on a connected channel appear here.")).toBeTruthy();
    expect(useAppStore.getState().appView).toBe("chats");
  });

  test("a contact that is not there leads back to the conversations list", async () => {
    serve([{ id: "someone-else" }]);
    renderWithProfile(<ContactConversation contactId="c1" />);
    await waitFor(() => expect(useAppStore.getState().contactId).toBeNull());
    expect(useAppStore.getState().appView).toBe("chats");
  });
});
