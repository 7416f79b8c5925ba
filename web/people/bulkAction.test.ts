import { describe, expect, test } from "vitest";
import { bulkFailureText, removeQuestion, runBulk } from "./bulkAction";

describe("acting on several people", () => {
  test.each([
    { verb: "remove", failing: [], kept: [], message: null },
    { verb: "remove", failing: ["b"], kept: ["b"], message: "Could not remove 1 person." },
    { verb: "accept", failing: ["a", "c"], kept: ["a", "c"], message: "Could not accept 2 people." },
    { verb: "decline", failing: ["a", "b", "c"], kept: ["a", "b", "c"], message: "Could not decline 3 people." },
  ] as const)("$verb with $failing failing", async ({ verb, failing, kept, message }) => {
    const asked: string[] = [];
    const outcome = await runBulk(verb, ["a", "b", "c"], async (id) => {
      asked.push(id);
      if ((failing as readonly string[]).includes(id)) throw new Error("refused");
    });
    expect(asked).toEqual(["a", "b", "c"]);
    expect(outcome).toEqual({ failedIds: kept, message });
  });

  test("the calls run side by side", async () => {
    let running = 0;
    let most = 0;
    await runBulk("remove", ["a", "b", "c"], async () => {
      running += 1;
      most = Math.max(most, running);
      await new Promise((resolve) => setTimeout(resolve, 1));
      running -= 1;
    });
    expect(most).toBe(3);
  });

  test.each([
    [1, "Remove 1 person?", "Could not remove 1 person."],
    [4, "Remove 4 people?", "Could not remove 4 people."],
  ])("%i selected", (count, question, failure) => {
    expect(removeQuestion(count)).toBe(question);
    expect(bulkFailureText("remove", count)).toBe(failure);
  });
});
