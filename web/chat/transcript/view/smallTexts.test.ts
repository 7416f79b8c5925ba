import { describe, expect, test } from "vitest";
import { shownArgs } from "./approvalArgs";
import { followupChips } from "./followupChips";
import { activeIndex, navigatorLabel, tickWindow } from "./messageNavigator";
import { reasoningLine } from "./reasoningLine";
import { assistant, user } from "./testing/messages";

describe("reasoningLine", () => {
  test.each([
    ["last non-blank line", "first\nsecond\n\n", "second"],
    ["short line kept", "x".repeat(120), "x".repeat(120)],
    ["long line cut at the front", `${"a".repeat(10)}${"b".repeat(119)}`, `…${"b".repeat(119)}`],
    ["nothing", "", ""],
  ])("%s", (_name, text, line) => expect(reasoningLine(text)).toBe(line));
});

describe("shownArgs", () => {
  test("secret-looking names are left out, values become text and are cut", () => {
    const args = {
      path: "/notes/a.md",
      password: "p",
      apiKey: "k",
      ACCESS_TOKEN: "t",
      client_secret: "s",
      credentialId: "c",
      authorization: "Bearer x",
      count: 3,
      filter: { tag: "work" },
      body: "y".repeat(250),
    };
    expect(shownArgs(args)).toEqual([
      { name: "path", value: "/notes/a.md" },
      { name: "count", value: "3" },
      { name: "filter", value: '{"tag":"work"}' },
      { name: "body", value: `${"y".repeat(200)}…` },
    ]);
  });
});

describe("navigator", () => {
  test.each([
    ["all fit", 10, 4, { start: 0, end: 10 }],
    ["centred", 100, 50, { start: 36, end: 64 }],
    ["held at the start", 100, 3, { start: 0, end: 28 }],
    ["held at the end", 100, 98, { start: 72, end: 100 }],
  ])("tick window: %s", (_name, count, active, range) => expect(tickWindow(count, active)).toEqual(range));

  test.each([
    ["first non-blank line", user("\n  \n  Plan the trip  \nmore"), "Plan the trip"],
    ["attachment name", user(" ", { attachments: [{ itemId: "i", name: "brief.pdf", kind: "file" }] }), "brief.pdf"],
    ["nothing else", user(""), "Attachment"],
  ])("label: %s", (_name, message, label) => expect(navigatorLabel(message)).toBe(label));

  test("the active message is the last one whose top is within 96 px of the view's top", () => {
    expect(activeIndex([-400, -20, 96, 97, 500])).toBe(2);
    expect(activeIndex([200, 400])).toBe(0);
  });
});

describe("followupChips", () => {
  const reply = assistant("done", { followups: ["stored"] });
  test.each([
    ["live suggestions first", [user("q"), reply], ["live"], false, ["live"]],
    ["stored ones when there are no live ones", [user("q"), reply], [], false, ["stored"]],
    ["none while a turn runs", [user("q"), reply], ["live"], true, []],
    ["none when the last message is the user's", [reply, user("q")], ["live"], false, []],
  ])("%s", (_name, messages, live, pending, chips) => expect(followupChips(messages, live, pending)).toEqual(chips));
});
