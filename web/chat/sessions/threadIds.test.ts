import { describe, expect, test } from "vitest";
import { resumesAfterReload, threadKind, workflowIdFromThreadId, workflowThreadId } from "./threadIds";

describe("thread ids", () => {
  test.each([
    ["home", "home", null, false],
    ["ch-01HX", "channel", null, true],
    ["task-42", "task", null, false],
    ["wf-7", "workflow", "7", false],
    ["wf-", "workflow", "", false],
    ["01HFORK", "other", null, false],
    ["homework", "other", null, false],
  ])("%s is a %s thread", (id, kind, workflowId, resumes) => {
    expect(threadKind(id)).toBe(kind);
    expect(workflowIdFromThreadId(id)).toBe(workflowId);
    expect(resumesAfterReload(id)).toBe(resumes);
  });

  test("a workflow's thread id leads back to the workflow", () => {
    expect(workflowThreadId("01HWF")).toBe("wf-01HWF");
    expect(workflowIdFromThreadId(workflowThreadId("01HWF"))).toBe("01HWF");
  });
});
