import { describe, expect, it } from "vitest";
import { prepareStreamingText } from "./streamingPrepare";

const vault = "https://api.example/api/agent/deliverables/vault-download?token=aaa.bbb.ccc";
const deliverable = "https://api.example/api/agent/deliverables/download?token=eyJhbGc";

describe("prepareStreamingText", () => {
  it.each([
    ["a Vault download link keeps its text", `Saved [the report](${vault}).`, "Saved the report."],
    ["a bare Vault download address is dropped", `Saved ${vault} now`, "Saved  now"],
    ["a deliverable link points nowhere", `Get [report](${deliverable}).`, "Get [report](about:blank)."],
    ["a bare deliverable address is inline code", `Get ${deliverable} now`, `Get \`${deliverable}\` now`],
    ["a relative bare deliverable address is inline code", "Get /api/agent/deliverables/download?token=x", "Get `/api/agent/deliverables/download?token=x`"],
    ["other links stay", "[docs](https://a.example)", "[docs](https://a.example)"],
  ])("%s", (_name, text, expected) => {
    expect(prepareStreamingText(text)).toBe(expected);
  });
});
