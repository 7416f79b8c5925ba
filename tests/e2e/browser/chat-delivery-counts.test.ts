// The fault matrix trusts this count to report losses and duplicates; it must not hide either.
import { describe, expect, test } from "vitest";
import { deliveryCounts } from "./chat-harness";

describe("counting delivered messages", () => {
  test.each([
    ["every message once", ["a", "b"], ["a", "b"], { lost: 0, duplicated: 0 }],
    ["one missing", ["a", "b"], ["a"], { lost: 1, duplicated: 0 }],
    ["one stored twice", ["a", "b"], ["a", "b", "b"], { lost: 0, duplicated: 1 }],
    ["lost and duplicated at once", ["a", "b", "c"], ["a", "a", "a", "c"], { lost: 1, duplicated: 2 }],
    ["messages nobody sent are not counted", ["a"], ["a", "other"], { lost: 0, duplicated: 0 }],
    ["nothing stored", ["a", "b"], [], { lost: 2, duplicated: 0 }],
  ])("%s", (_name, sent, stored, counts) => {
    expect(deliveryCounts(sent, stored)).toEqual(counts);
  });
});
