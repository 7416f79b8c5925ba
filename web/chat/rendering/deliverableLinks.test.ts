import { describe, expect, it } from "vitest";
import { deliverableMatches, deliverableName, tokenIsReady } from "./deliverableLinks";

const READY = "aaaaaaaaaaa.bbbbbbbbbbb.ccccccccccc";

describe("tokenIsReady", () => {
  it.each([
    [READY, true],
    ["eyJhbGciOiJIUzI1NiJ9.eyJmaWxlIjoiMSJ9.c2lnbmF0dXJlMTIz", true],
    ["aaaaaaaaaaa.bbbbbbbbbbb.cccccccccc", false],
    ["aaaaaaaaaaa.bbbbbbbbbbb", false],
    ["eyJh", false],
    ["aaaaaaaaaaa.bbbbbbbbbbb.ccccccccccc.ddddddddddd", false],
    ["", false],
    [null, false],
  ])("%j → %s", (token, ready) => {
    expect(tokenIsReady(token)).toBe(ready);
  });
});

describe("deliverableName", () => {
  it.each([
    ["Download report.pdf", "report.pdf"],
    ["DOWNLOAD   data.csv", "data.csv"],
    ["report.pdf", "report.pdf"],
    ["Downloads.zip", "Downloads.zip"],
    ["Download", "Download"],
    ["download ", "download"],
    ["", "download"],
  ])("%j → %j", (label, name) => {
    expect(deliverableName(label)).toBe(name);
  });
});

describe("deliverableMatches", () => {
  const absolute = `https://api.example/api/agent/deliverables/download?token=${READY}`;

  it.each([
    ["a Markdown link, label trimmed", `Here: [ Download report.pdf ](${absolute}) done`, [{ url: absolute, label: "Download report.pdf" }]],
    ["a Markdown link with no label", `[](${absolute})`, [{ url: absolute, label: "Download file" }]],
    ["a bare address with scheme and host", `Get it at ${absolute} today`, [{ url: absolute, label: "Download file" }]],
    ["a bare relative address", `Get /api/agent/deliverables/download?token=${READY}`, [{ url: `/api/agent/deliverables/download?token=${READY}`, label: "Download file" }]],
    ["a token still arriving", `[report](https://api.example/api/agent/deliverables/download?token=eyJh)`, []],
    ["a bare address with a token still arriving", `https://api.example/api/agent/deliverables/download?token=eyJhbGciOi`, []],
  ])("%s", (_name, text, expected) => {
    expect(deliverableMatches(text).map(({ url, label }) => ({ url, label }))).toEqual(expected);
  });

  it("takes Markdown links first and then ignores bare addresses", () => {
    const text = `[a](${absolute}) and also ${absolute}`;
    const matches = deliverableMatches(text);
    expect(matches).toHaveLength(1);
    expect(text.slice(matches[0].start, matches[0].end)).toBe(`[a](${absolute})`);
  });
});
