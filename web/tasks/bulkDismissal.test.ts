import { describe, expect, it } from "vitest";
import { dismissFailedText, dismissQuestion, dismissedText, reopenFailedText, runForEach } from "./bulkDismissal";

describe("dismissing several tasks", () => {
  it("keeps the refused one apart with its reason, and the others for Undo", async () => {
    const asked: string[] = [];
    const outcome = await runForEach(["a", "b", "c"], async (id) => {
      asked.push(id);
      if (id === "b") throw new Error("This is finished. Reopen it to change it.");
    });
    expect(asked).toEqual(["a", "b", "c"]);
    expect(outcome).toEqual({ done: ["a", "c"], failed: ["b"], firstReason: "This is finished. Reopen it to change it." });
    expect(dismissFailedText(outcome)).toBe("Could not dismiss 1 task: This is finished. Reopen it to change it.");
  });

  it("names the first failure's reason when several fail", async () => {
    const outcome = await runForEach(["a", "b"], async (id) => {
      throw new Error(id === "a" ? "Steps under it are still open." : "Other");
    });
    expect(reopenFailedText(outcome)).toBe("Could not reopen 2 tasks: Steps under it are still open.");
  });

  it.each([
    [1, "Dismiss 1 task?", "Dismissed 1 task"],
    [3, "Dismiss 3 tasks?", "Dismissed 3 tasks"],
  ])("%d: %s / %s", (n, question, done) => {
    expect(dismissQuestion(n)).toBe(question);
    expect(dismissedText(n)).toBe(done);
  });
});
