import { describe, expect, test } from "vitest";
import type { ChatMessage } from "../types";
import { OFFLINE_COPIES_PER_PROFILE, OfflineCopies, type OfflineCopy, type OfflineCopyStorage } from "./offlineCopies";

const transcript = (text: string): ChatMessage[] => [{ id: `m-${text}`, role: "assistant", content: text, createdAt: 1 }];

function memoryStorage(initial: Record<string, unknown> = {}) {
  const values = new Map<string, unknown>(Object.entries(initial));
  const storage: OfflineCopyStorage = {
    read: async (profileId) => values.get(profileId),
    write: async (profileId, copies) => void values.set(profileId, copies),
  };
  return { values, storage };
}

describe("OfflineCopies", () => {
  test("a saved thread moves to the front with its new messages; ten copies per profile at most", async () => {
    const { values, storage } = memoryStorage();
    const copies = new OfflineCopies(storage);
    for (let k = 0; k < 11; k += 1) await copies.save("p1", `t${k}`, transcript(`v${k}`), 100 + k);
    await copies.save("p1", "t5", transcript("newer"), 500);
    const stored = values.get("p1") as OfflineCopy[];
    expect(OFFLINE_COPIES_PER_PROFILE).toBe(10);
    expect(stored.map((copy) => copy.sessionId)).toEqual(["t5", "t10", "t9", "t8", "t7", "t6", "t4", "t3", "t2", "t1"]);
    expect(stored[0]).toEqual({ sessionId: "t5", messages: transcript("newer"), at: 500 });
    expect(await copies.read("p1", "t0")).toBeNull();
    expect(await copies.read("p2", "t5")).toBeNull();
  });

  test("saves made back to back are all kept", async () => {
    const { storage } = memoryStorage();
    const copies = new OfflineCopies(storage);
    await Promise.all([copies.save("p1", "a", transcript("a"), 1), copies.save("p1", "b", transcript("b"), 2)]);
    expect(await copies.read("p1", "a")).toEqual(transcript("a"));
    expect(await copies.read("p1", "b")).toEqual(transcript("b"));
  });

  test("unreadable or failing storage gives no copy and never throws", async () => {
    const garbled = new OfflineCopies(memoryStorage({ p1: [{ sessionId: "a" }, "x", { sessionId: "b", messages: transcript("b"), at: 3 }] }).storage);
    expect(await garbled.read("p1", "a")).toBeNull();
    expect(await garbled.read("p1", "b")).toEqual(transcript("b"));

    const broken = new OfflineCopies({
      read: () => Promise.reject(new Error("database closed")),
      write: () => Promise.reject(new Error("quota exceeded")),
    });
    await expect(broken.save("p1", "a", transcript("a"), 1)).resolves.toBeUndefined();
    expect(await broken.read("p1", "a")).toBeNull();
  });
});
