import { describe, expect, it } from "vitest";
import { NOT_A_URL, NOT_AN_OPEN_LINK, parseDeepLink, UNKNOWN_SCREEN, type DeepLink } from "./deepLink";

const WEBSITES = ["https://velto.app", "https://app.velto.app"];

describe("parseDeepLink", () => {
  it.each<[string, DeepLink]>([
    ["velto://open/tasks", { kind: "tasks", taskId: null }],
    ["velto://open/tasks/", { kind: "tasks", taskId: null }],
    ["velto://open/tasks/t_42", { kind: "tasks", taskId: "t_42" }],
    ["velto://open/tasks/abc%20d", { kind: "tasks", taskId: "abc d" }],
    ["velto://open/tasks/%E0%A4%A", { kind: "tasks", taskId: "%E0%A4%A" }],
    ["velto://open/tasks?from=widget", { kind: "tasks", taskId: null }],
    ["velto://open/chat", { kind: "home", request: null }],
    ["velto://open/voice", { kind: "home", request: "voice" }],
    ["velto://open/meeting", { kind: "home", request: "meeting" }],
    ["velto://open/scan", { kind: "home", request: "scan" }],
    ["  velto://open/scan\n", { kind: "home", request: "scan" }],
    ["https://velto.app/mobile", { kind: "home", request: null }],
    ["https://velto.app/mobile/", { kind: "home", request: null }],
    ["https://app.velto.app/mobile?ref=mail", { kind: "home", request: null }],
  ])("%j opens %j", (raw, expected) => {
    expect(parseDeepLink(raw, WEBSITES)).toEqual(expected);
  });

  it("hands the sign-in link's query to the sign-in flow", () => {
    const link = parseDeepLink("velto://open/sign-in?code=c0de&state=x", WEBSITES);
    expect(link.kind).toBe("sign-in");
    expect(link.kind === "sign-in" && Object.fromEntries(link.params)).toEqual({ code: "c0de", state: "x" });
  });

  it.each([
    ["", NOT_A_URL],
    ["tasks/42", NOT_A_URL],
    ["velto:/open", NOT_AN_OPEN_LINK],
    ["velto://opener/tasks", NOT_AN_OPEN_LINK],
    ["velto://app/tasks", NOT_AN_OPEN_LINK],
    ["other://open/tasks", NOT_AN_OPEN_LINK],
    ["https://evil.example/mobile", NOT_AN_OPEN_LINK],
    ["https://velto.app/mobilex", NOT_AN_OPEN_LINK],
    ["https://velto.app/pricing", NOT_AN_OPEN_LINK],
    ["javascript:alert(1)", NOT_AN_OPEN_LINK],
    ["velto://open", UNKNOWN_SCREEN],
    ["velto://open/", UNKNOWN_SCREEN],
    ["velto://open/settings", UNKNOWN_SCREEN],
    ["velto://open/constructor", UNKNOWN_SCREEN],
  ])("ignores %j with %j", (raw, log) => {
    expect(parseDeepLink(raw, WEBSITES)).toEqual({ kind: "ignored", log });
  });
});
