import { describe, expect, it } from "vitest";
import { OPEN_BLOCK_MAX_WAIT_MS, OpenBlockPace } from "./openBlockPace";

type Step = [block: number, text: string, at: number, drawn: string, dueInMs: number | null];

const para = (length: number) => "w".repeat(length);

describe("OpenBlockPace", () => {
  it.each<[string, Step[]]>([
    ["the first text of a block is drawn at once", [[0, "Hel", 0, "Hel", null]]],
    [
      "a long block is held back until it grew by a quarter",
      [
        [0, para(400), 0, para(400), null],
        [0, para(450), 16, para(400), OPEN_BLOCK_MAX_WAIT_MS - 16],
        [0, para(500), 32, para(500), null],
      ],
    ],
    [
      "held text is drawn once the wait is over, however little arrived",
      [
        [0, para(400), 0, para(400), null],
        [0, para(410), 50, para(400), 50],
        [0, para(420), OPEN_BLOCK_MAX_WAIT_MS, para(420), null],
      ],
    ],
    [
      "a short block follows every chunk",
      [
        [0, "ab", 0, "ab", null],
        [0, "abc", 16, "abc", null],
        [0, "abcd", 32, "abcd", null],
      ],
    ],
    [
      "a new block is drawn at once even when the old one was held",
      [
        [0, para(400), 0, para(400), null],
        [0, para(410), 16, para(400), 84],
        [1, "Next", 32, "Next", null],
      ],
    ],
    [
      "a text that does not continue the drawn one replaces it at once",
      [
        [0, para(400), 0, para(400), null],
        [0, `x${para(400)}`, 16, `x${para(400)}`, null],
      ],
    ],
    [
      "nothing new keeps the drawn text with nothing due",
      [
        [0, para(400), 0, para(400), null],
        [0, para(400), 16, para(400), null],
      ],
    ],
  ])("%s", (_name, steps) => {
    const pace = new OpenBlockPace();
    for (const [block, text, at, drawn, dueInMs] of steps) {
      expect(pace.next(block, text, at)).toEqual({ text: drawn, dueInMs });
    }
  });
});
