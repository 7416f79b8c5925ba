import "fake-indexeddb/auto";
import { describe, expect, test } from "vitest";
import { clearOfflineData } from "../clearOfflineData";
import { Outbox } from "./outbox";
import { OutboxPersistence } from "./outboxPersistence";
import { loadOutbox, saveOutbox } from "./outboxStorage";
import { SteeringQueue } from "./steeringQueue";
import type { OutboxEntry } from "../types";

let profileSerial = 0;
const newProfile = () => `profile-${++profileSerial}`;

function entry(id: string, fields: Partial<OutboxEntry> = {}): OutboxEntry {
  return { id, sessionId: "home", text: `text of ${id}`, prefix: "", createdAt: 5, ...fields };
}

async function bytesOf(blob: Blob): Promise<number[]> {
  return [...new Uint8Array(await blob.arrayBuffer())];
}

/** A window's outbox for one profile, as the chat sets it up. */
async function windowFor(profileId: string, options: { activeSessionId?: string | null; viewingAsUser?: boolean } = {}) {
  const outbox = new Outbox();
  const steering = new SteeringQueue();
  const persistence = new OutboxPersistence(outbox, steering);
  await persistence.attach({
    profileId,
    activeSessionId: () => options.activeSessionId ?? "home",
    viewingAsUser: () => options.viewingAsUser ?? false,
  });
  return { outbox, steering, persistence };
}

describe("the stored outbox", () => {
  test("round-trips entries with their files, byte for byte", async () => {
    const profile = newProfile();
    const bytes = [0, 255, 128, 10, 0xc3, 0x28];
    await saveOutbox(profile, [
      entry("m1", {
        prefix: "ctx",
        voice: true,
        attachments: [{ itemId: "01A", name: "a.pdf", kind: "file" }],
        files: [{ name: "scan.bin", type: "application/octet-stream", blob: new Blob([new Uint8Array(bytes)]) }],
      }),
      entry("m2"),
    ]);
    const [first, second] = await loadOutbox(profile);
    expect(first).toMatchObject({ id: "m1", prefix: "ctx", voice: true, attachments: [{ itemId: "01A", name: "a.pdf", kind: "file" }] });
    expect(first.files).toHaveLength(1);
    expect(first.files![0]).toMatchObject({ name: "scan.bin", type: "application/octet-stream" });
    expect(await bytesOf(first.files![0].blob)).toEqual(bytes);
    expect(second).toEqual(entry("m2"));
    expect(await loadOutbox(newProfile())).toEqual([]);
  });

  test("what one window wrote is there for the next, for the same profile only", async () => {
    const profile = newProfile();
    const before = await windowFor(profile);
    before.outbox.add(entry("typed-offline"));
    await before.persistence.flushed();
    before.persistence.detach();

    const after = await windowFor(profile);
    expect(after.outbox.getEntries().map((e) => e.id)).toEqual(["typed-offline"]);
    expect((await windowFor(newProfile())).outbox.getEntries()).toEqual([]);

    after.outbox.acknowledge("typed-offline");
    await after.persistence.flushed();
    expect(await loadOutbox(profile)).toEqual([]);
  });

  test("a steer the agent has not confirmed is stored too, and comes back as the ordinary message it would become", async () => {
    const profile = newProfile();
    const before = await windowFor(profile);
    before.outbox.add(entry("waiting"));
    before.steering.add({ id: "steer", sessionId: "home", text: "shorter", createdAt: 7, sent: true, sentBefore: true });
    before.steering.add({ id: "confirmed", sessionId: "home", text: "faster", createdAt: 8, sent: true, sentBefore: true });
    before.steering.add({ id: "secret", sessionId: null, text: "psst", createdAt: 9, sent: false, incognito: true });
    before.steering.remove("confirmed");
    await before.persistence.flushed();
    before.persistence.detach();

    const after = await windowFor(profile);
    expect(after.outbox.getEntries()).toEqual([
      entry("waiting"),
      { id: "steer", sessionId: "home", text: "shorter", prefix: "", createdAt: 7, sentBefore: true },
    ]);
  });

  test("leaves out incognito messages and files messages typed before the thread was known under it", async () => {
    const profile = newProfile();
    const { outbox, persistence } = await windowFor(profile, { activeSessionId: "ch-7" });
    outbox.add(entry("secret", { incognito: true }));
    outbox.add(entry("early", { sessionId: null }));
    await persistence.flushed();
    expect(await loadOutbox(profile)).toEqual([entry("early", { sessionId: "ch-7" })]);
    // In memory the entry keeps waiting for whatever thread comes first.
    expect(outbox.getEntries().find((e) => e.id === "early")?.sessionId).toBeNull();
  });

  test("stored entries are read before anything is written, and go before messages typed meanwhile", async () => {
    const profile = newProfile();
    await saveOutbox(profile, [entry("stored")]);
    const outbox = new Outbox();
    outbox.add(entry("typed-during-start"));
    const persistence = new OutboxPersistence(outbox, new SteeringQueue());
    await persistence.attach({ profileId: profile, activeSessionId: () => "home", viewingAsUser: () => false });
    await persistence.flushed();
    expect((await loadOutbox(profile)).map((e) => e.id)).toEqual(["stored", "typed-during-start"]);
  });

  test("writes nothing while a staff member views the account", async () => {
    const profile = newProfile();
    await saveOutbox(profile, [entry("owner's")]);
    const { outbox, persistence } = await windowFor(profile, { viewingAsUser: true });
    outbox.add(entry("staff-typed"));
    outbox.acknowledge("owner's");
    await persistence.flushed();
    expect((await loadOutbox(profile)).map((e) => e.id)).toEqual(["owner's"]);
  });

  test("clearOfflineData removes every profile's stored outbox", async () => {
    const [a, b] = [newProfile(), newProfile()];
    await saveOutbox(a, [entry("m1")]);
    await saveOutbox(b, [entry("m2")]);
    await clearOfflineData();
    expect(await loadOutbox(a)).toEqual([]);
    expect(await loadOutbox(b)).toEqual([]);
  });
});
