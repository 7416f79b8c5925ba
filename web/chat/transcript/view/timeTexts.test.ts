import { describe, expect, test } from "vitest";
import { durationText } from "./durationText";
import { replyTimeText, replyTimeTooltip } from "./replyTime";
import { assistant } from "./testing/messages";
import { elapsedText, tokenCount, turnFiguresText, turnFiguresTooltip } from "./turnFigures";

const at = (ms: number) => `@${ms}`;

describe("durationText", () => {
  test.each([
    [0, ""],
    [400, ""],
    [600, "1s"],
    [59_000, "59s"],
    [59_600, "1m"],
    [60_000, "1m"],
    [61_000, "1m 1s"],
    [185_000, "3m 5s"],
    [-5_000, ""],
  ])("%i ms reads %j", (ms, text) => expect(durationText(ms)).toBe(text));
});

describe("reply time", () => {
  test.each([
    ["no duration", assistant("x", { createdAt: 1000 }), "@1000"],
    ["with a duration", assistant("x", { createdAt: 1000, durationMs: 65_000 }), "@1000 · took 1m 5s"],
    ["a duration under half a second adds nothing", assistant("x", { createdAt: 1000, durationMs: 200 }), "@1000"],
  ])("%s", (_name, message, text) => expect(replyTimeText(message, at)).toBe(text));

  test("tooltip with the gap after the previous timed turn", () => {
    const earlier = assistant("a", { createdAt: 10_000, durationMs: 5_000 });
    const message = assistant("b", { createdAt: 75_000, durationMs: 300 });
    expect(replyTimeTooltip(message, earlier, at)).toEqual(["Started @75000", "Ended @75300", "Took under a second", "1m after the previous turn"]);
  });

  test.each([
    ["overlapping turns read as moments", 12_000, "moments after the previous turn"],
    ["a short gap reads as moments", 15_200, "moments after the previous turn"],
    ["a gap in seconds", 27_000, "12s after the previous turn"],
  ])("%s", (_name, createdAt, line) => {
    const earlier = assistant("a", { createdAt: 10_000, durationMs: 5_000 });
    expect(replyTimeTooltip(assistant("b", { createdAt }), earlier, at)).toEqual([`Started @${createdAt}`, line]);
  });
});

describe("turn figures", () => {
  test.each([
    [999, "999"],
    [1000, "1.0k"],
    [12_345, "12.3k"],
  ])("token count %i reads %s", (n, text) => expect(tokenCount(n)).toBe(text));

  test.each([
    [4_250, "4.3s"],
    [59_900, "59.9s"],
    [65_000, "1m 05s"],
    [725_000, "12m 05s"],
  ])("elapsed %i reads %s", (ms, text) => expect(elapsedText(ms)).toBe(text));

  test.each([
    ["all figures", { inputTokens: 15_000, cachedInputTokens: 2_655, outputTokens: 420, elapsedMs: 4_200, historyUsed: 37.4 }, "12.3k in / 420 out · 4.2s · 37% of context"],
    ["cache larger than the input never goes negative", { inputTokens: 10, cachedInputTokens: 50, outputTokens: 5 }, "0 in / 5 out"],
    ["only the time", { elapsedMs: 61_000 }, "1m 01s"],
  ])("%s", (_name, meta, text) => expect(turnFiguresText(meta)).toBe(text));

  test("tooltip only when tokens were served from cache", () => {
    expect(turnFiguresTooltip({ inputTokens: 15_000, cachedInputTokens: 2_655 })).toBe("15000 prompt tokens, 2655 served from cache");
    expect(turnFiguresTooltip({ inputTokens: 15_000, cachedInputTokens: 0 })).toBeNull();
  });
});
