import { describe, expect, test, vi } from "vitest";
import type { ChatConnection } from "../connection/chatSocket";
import { Outbox, outgoingContent, type UploadFile } from "./outbox";
import type { OutboxEntry, VaultReference } from "../types";

function entry(id: string, fields: Partial<OutboxEntry> = {}): OutboxEntry {
  return { id, sessionId: null, text: `text of ${id}`, prefix: "", createdAt: 1, ...fields };
}

/** A connection that records what it sent; `openFor` messages go out, then it refuses. */
function connection(openFor = Infinity) {
  const sent: { content: string; id: string; voice?: boolean }[] = [];
  const fake = {
    send: vi.fn((content: string, id: string, voice?: boolean) => {
      if (sent.length >= openFor) return false;
      sent.push(voice ? { content, id, voice } : { content, id });
      return true;
    }),
  } as unknown as ChatConnection;
  return { fake, sent, ids: () => sent.map((frame) => frame.id) };
}

const noUpload: UploadFile = async () => {
  throw new Error("no upload expected");
};

function pass(outbox: Outbox, conn: ChatConnection | null, status = "connected" as const, activeSessionId: string | null = "home", upload = noUpload) {
  return outbox.deliver({ connection: conn, status, activeSessionId, upload });
}

describe("delivery passes", () => {
  test("send in order what this socket has not carried, each once", () => {
    const outbox = new Outbox();
    outbox.add(entry("m1"));
    outbox.add(entry("m2", { voice: true }));
    const socket = connection();
    expect(pass(outbox, socket.fake)).toBe(2);
    expect(pass(outbox, socket.fake)).toBe(0);
    expect(socket.sent).toEqual([
      { content: "text of m1", id: "m1" },
      { content: "text of m2", id: "m2", voice: true },
    ]);
  });

  test.each([
    ["no connection", null, "connected"],
    ["connecting", "socket", "connecting"],
    ["waiting", "socket", "waiting"],
    ["error", "socket", "error"],
  ] as const)("nothing goes out with %s", (_name, conn, status) => {
    const outbox = new Outbox();
    outbox.add(entry("m1"));
    const socket = connection();
    expect(outbox.deliver({ connection: conn && socket.fake, status, activeSessionId: "home", upload: noUpload })).toBe(0);
    expect(socket.sent).toEqual([]);
  });

  test("a message that cannot go out stops the pass; the ones behind it wait their turn", () => {
    const outbox = new Outbox();
    ["m1", "m2", "m3"].forEach((id) => outbox.add(entry(id)));
    const closing = connection(1);
    expect(pass(outbox, closing.fake)).toBe(1);
    expect(closing.ids()).toEqual(["m1"]);
    const next = connection();
    outbox.forgetSent();
    pass(outbox, next.fake);
    expect(next.ids()).toEqual(["m1", "m2", "m3"]);
  });

  test("unacknowledged messages go out once more on a new socket; acknowledged ones never again", () => {
    const outbox = new Outbox();
    outbox.add(entry("m1"));
    outbox.add(entry("m2"));
    const first = connection();
    pass(outbox, first.fake);
    outbox.acknowledge("m1");
    outbox.acknowledge("m1"); // a duplicate acknowledgement is harmless
    outbox.acknowledge("unknown");
    expect(outbox.getEntries().map((e) => e.id)).toEqual(["m2"]);

    outbox.forgetSent();
    const second = connection();
    pass(outbox, second.fake);
    pass(outbox, second.fake);
    expect(second.ids()).toEqual(["m2"]);
    outbox.acknowledge("m2");
    expect(outbox.getEntries()).toEqual([]);
  });

  test("only messages of the active thread, or of no thread yet, go out", () => {
    const outbox = new Outbox();
    outbox.add(entry("m1", { sessionId: "ch-9" }));
    outbox.add(entry("m2", { sessionId: "home" }));
    outbox.add(entry("m3"));
    const socket = connection();
    pass(outbox, socket.fake, "connected", "home");
    expect(socket.ids()).toEqual(["m2", "m3"]);
  });

  test("before the service names the thread, a message typed later never overtakes one kept for a thread", () => {
    // A reload: the stored message is bound to "home", the new one is not bound yet.
    const outbox = new Outbox();
    outbox.add(entry("stored", { sessionId: "home" }));
    outbox.add(entry("typed"));
    const socket = connection();
    expect(pass(outbox, socket.fake, "connected", null)).toBe(0);
    pass(outbox, socket.fake, "connected", "home");
    expect(socket.ids()).toEqual(["stored", "typed"]);
  });

  test("the content carries the prefix, the attachment block and the text", () => {
    const refs: VaultReference[] = [
      { itemId: "01A", name: "plan.pdf", kind: "file" },
      { itemId: "01B", name: "notes", kind: "note" },
    ];
    expect(outgoingContent(entry("m", { text: "Compare these", prefix: "About the trip", attachments: refs }))).toBe(
      "About the trip\n\n" +
        "[System: User attached vault items. Fetch each with the vault tool (action=fetch_content) before answering.\n" +
        "- item_id=01A name=plan.pdf kind=file\n" +
        "- item_id=01B name=notes kind=note\n" +
        "Labeling may still be in progress; tags can be read later via the vault tool (action=search).]\n\n" +
        "Compare these",
    );
    expect(outgoingContent(entry("m", { text: "", attachments: refs.slice(0, 1) }))).toMatch(/^\[System: .*\(action=search\)\.\]$/s);
    expect(outgoingContent(entry("m", { text: "plain" }))).toBe("plain");
  });
});

describe("local files", () => {
  const file = (name: string) => ({ name, type: "text/plain", blob: new Blob([name]) });

  test("are uploaded first, become attachments, and the message then goes out", async () => {
    const outbox = new Outbox();
    outbox.add(entry("m1", { text: "see files", files: [file("a.txt"), file("b.txt")] }));
    outbox.add(entry("m2"));
    const upload = vi.fn(async (f: { name: string }) => ({ itemId: `id-${f.name}`, name: f.name, kind: "file" }));
    const socket = connection();
    const deliverAgain = () => pass(outbox, socket.fake, "connected", "home", upload);
    outbox.subscribe(deliverAgain);
    expect(deliverAgain()).toBe(0);
    expect(socket.sent).toEqual([]); // m2 waits behind the upload
    await vi.waitFor(() => expect(socket.ids()).toEqual(["m1", "m2"]));
    expect(upload).toHaveBeenCalledTimes(2);
    expect(socket.sent[0].content).toContain("- item_id=id-a.txt name=a.txt kind=file\n- item_id=id-b.txt name=b.txt kind=file");
    expect(outbox.getEntries()[0].files).toBeUndefined();
  });

  test("a failed upload leaves the entry as it was (files already uploaded kept) and is tried again on the next pass", async () => {
    const outbox = new Outbox();
    outbox.add(entry("m1", { files: [file("a.txt"), file("b.txt")] }));
    let failB = true;
    const upload = vi.fn(async (f: { name: string }) => {
      if (f.name === "b.txt" && failB) throw new Error("offline");
      return { itemId: `id-${f.name}`, name: f.name, kind: "file" };
    });
    const socket = connection();
    pass(outbox, socket.fake, "connected", "home", upload);
    await vi.waitFor(() => expect(upload).toHaveBeenCalledTimes(2));
    await Promise.resolve();
    expect(outbox.getEntries()[0]).toMatchObject({ attachments: [{ itemId: "id-a.txt" }], files: [{ name: "b.txt" }] });
    expect(socket.sent).toEqual([]);
    // No retry loop on its own: the next pass (a status or socket change) tries again.
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(upload).toHaveBeenCalledTimes(2);
    failB = false;
    outbox.subscribe(() => pass(outbox, socket.fake, "connected", "home", upload));
    pass(outbox, socket.fake, "connected", "home", upload);
    await vi.waitFor(() => expect(socket.ids()).toEqual(["m1"]));
    expect(upload.mock.calls.map(([f]) => f.name)).toEqual(["a.txt", "b.txt", "b.txt"]);
  });

  test("a pass while the upload runs does not start it twice", async () => {
    const outbox = new Outbox();
    outbox.add(entry("m1", { files: [file("a.txt")] }));
    let finish!: (ref: VaultReference) => void;
    const upload = vi.fn(() => new Promise<VaultReference>((resolve) => (finish = resolve)));
    const socket = connection();
    pass(outbox, socket.fake, "connected", "home", upload);
    outbox.forgetSent();
    pass(outbox, connection().fake, "connected", "home", upload);
    expect(upload).toHaveBeenCalledTimes(1);
    finish({ itemId: "x", name: "a.txt", kind: "file" });
  });
});

describe("restoring", () => {
  test("stored entries go first and ids already in memory are not doubled", () => {
    const outbox = new Outbox();
    outbox.add(entry("typed-now"));
    outbox.add(entry("both"));
    outbox.restore([entry("stored"), entry("both", { text: "stale copy" })]);
    expect(outbox.getEntries().map((e) => [e.id, e.text])).toEqual([
      ["stored", "text of stored"],
      ["typed-now", "text of typed-now"],
      ["both", "text of both"],
    ]);
  });

  test("a message that went out before a reload goes out again but is not counted as new", () => {
    const before = new Outbox();
    before.add(entry("sent-once"));
    before.add(entry("never-sent"));
    expect(pass(before, connection(1).fake)).toBe(1);

    // What the stored outbox holds is what the next window restores.
    const after = new Outbox();
    after.restore(before.getEntries());
    const socket = connection();
    expect(pass(after, socket.fake)).toBe(1);
    expect(socket.ids()).toEqual(["sent-once", "never-sent"]);
  });
});
