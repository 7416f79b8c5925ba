import { describe, expect, it } from "vitest";
import { chooseActiveProfile } from "./activeProfile";
import type { Profile } from "./types";

const profile = (id: string, isDefault = false): Profile => ({ id, name: id, isDefault, onboardingCompletedAt: null });
const work = profile("work");
const home = profile("home", true);
const side = profile("side");

describe("chooseActiveProfile", () => {
  it.each([
    ["the service's choice wins", [work, home, side], "side", "work", "side"],
    ["a service id that is not listed falls back to the local choice", [work, home, side], "gone", "work", "work"],
    ["the local choice when the service names none", [work, home, side], null, "work", "work"],
    ["a local id that is not listed falls back to the default", [work, home, side], null, "gone", "home"],
    ["the default without any choice", [work, home], undefined, undefined, "home"],
    ["the first when there is no default", [work, side], null, null, "work"],
    ["none without profiles", [], "work", "work", null],
  ] as const)("%s", (_case, profiles, server, local, expected) => {
    expect(chooseActiveProfile(profiles, server, local)?.id ?? null).toBe(expected);
  });
});
