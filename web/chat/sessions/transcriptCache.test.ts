import { describe, expect, test } from "vitest";
import type { ChatMessage } from "../types";
import { TRANSCRIPT_CACHE_SIZE, TranscriptCache } from "./transcriptCache";

const transcript = (text: string): ChatMessage[] => [{ id: `m-${text}`, role: "user", content: text, createdAt: 0 }];

describe("TranscriptCache", () => {
  test("holds 24 threads; the 25th written pushes out the one written longest ago", () => {
    const cache = new TranscriptCache();
    for (let k = 0; k < TRANSCRIPT_CACHE_SIZE; k += 1) cache.set(`t${k}`, transcript(`${k}`));
    cache.set("t24", transcript("24"));
    expect(TRANSCRIPT_CACHE_SIZE).toBe(24);
    expect(cache.has("t0")).toBe(false);
    expect(cache.ids()).toHaveLength(24);
    expect(cache.ids()[0]).toBe("t1");
  });

  test("writing an entry again makes it the newest; reading it does not", () => {
    const cache = new TranscriptCache(3);
    cache.set("a", transcript("a1"));
    cache.set("b", transcript("b"));
    cache.set("c", transcript("c"));
    cache.set("a", transcript("a2"));
    cache.get("b");
    cache.set("d", transcript("d"));
    expect(cache.ids()).toEqual(["c", "a", "d"]);
    expect(cache.get("a")).toEqual(transcript("a2"));
  });

  test("delete and clear forget entries", () => {
    const cache = new TranscriptCache(3);
    cache.set("a", transcript("a"));
    cache.set("b", transcript("b"));
    cache.delete("a");
    expect(cache.get("a")).toBeUndefined();
    cache.clear();
    expect(cache.ids()).toEqual([]);
  });
});
