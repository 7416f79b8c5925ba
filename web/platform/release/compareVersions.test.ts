import { describe, expect, it } from "vitest";
import { compareVersions } from "./compareVersions";
import { releaseStatus } from "./releaseStatus";

describe("compareVersions", () => {
  it.each<[string, string, -1 | 0 | 1]>([
    ["1.2.0", "1.2.0-beta.2", 1],
    ["1.0.0-alpha.1", "1.0.0-alpha.beta", -1],
    ["1.2", "1.2.0", 0],
    ["1", "1.0.0", 0],
    ["0.8.3", "0.8.10", -1],
    ["2.0.0", "10.0.0", -1],
    ["1.10.0", "1.9.9", 1],
    ["01.2.3", "1.2.3", 0],
    ["1.0.0-alpha", "1.0.0-alpha.1", -1],
    ["1.0.0-alpha.beta", "1.0.0-beta", -1],
    ["1.0.0-beta.2", "1.0.0-beta.11", -1],
    ["1.0.0-beta.11", "1.0.0-rc.1", -1],
    ["1.0.0-rc.1", "1.0.0", -1],
    ["1.0.0-1", "1.0.0-a", -1],
    ["1.0.0-B", "1.0.0-a", -1],
    ["1.0.0-rc.1", "1.0.0-rc.1", 0],
    ["1.0.0+build.5", "1.0.0+build.9", 0],
    ["99999999999999999999.0.0", "99999999999999999998.0.0", 1],
  ])("%s against %s is %i", (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
    expect(compareVersions(b, a)).toBe(-expected || 0);
  });

  it.each(["", "v1.2.0", "1.2.3.4", "1.x.0", "1..0", "1.0.0-", "1.0.0-alpha..1", "latest"])(
    "refuses %j",
    (text) => {
      expect(() => compareVersions(text, "1.0.0")).toThrow(`Not a version: ${text}`);
    },
  );
});

describe("releaseStatus", () => {
  const release = { latest: "0.9.0", min_supported: "0.8.0", notes: "Faster chat" };

  it.each([
    ["an older version than the minimum", "0.7.9", "required"],
    ["a pre-release of the minimum", "0.8.0-rc.1", "required"],
    ["a supported but older version", "0.8.3", "available"],
    ["the latest", "0.9.0", "current"],
    ["a newer build", "0.10.0", "current"],
  ])("%s is %s", (_name, current, status) => {
    const state = releaseStatus(current, release);
    expect(state.status).toBe(status);
    if (state.status !== "current") expect(state.release).toBe(release);
  });

  it.each([
    ["no record", null],
    ["no latest", { min_supported: "9.0.0" }],
    ["no minimum", { latest: "9.0.0" }],
  ])("is current with %s", (_name, record) => {
    expect(releaseStatus("0.1.0", record)).toEqual({ status: "current" });
  });

  it("refuses a release record that does not hold versions", () => {
    expect(() => releaseStatus("0.8.3", { latest: "soon", min_supported: "0.1.0" })).toThrow("Not a version: soon");
  });
});
