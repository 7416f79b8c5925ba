import { describe, expect, it } from "vitest";
import { friendlyAreaErrorMessage, friendlyErrorMessage, isNetworkError } from "./friendlyError";

const FALLBACK = "Could not save.";

describe("friendlyErrorMessage", () => {
  it.each<[string, unknown, string]>([
    ["no error", undefined, FALLBACK],
    ["null", null, FALLBACK],
    ["Chrome's network failure", new TypeError("Failed to fetch"), "Could not reach Velto. Check your connection and try again."],
    ["WebKit's network failure", new TypeError("Load failed"), "Could not reach Velto. Check your connection and try again."],
    ["Firefox's network failure", new TypeError("NetworkError when attempting to fetch resource."), "Could not reach Velto. Check your connection and try again."],
    ["a TypeError that is a bug", new TypeError("x is undefined"), "x is undefined"],
    ["an Error meant for people", new Error("That name is taken."), "That name is taken."],
    ["a plain string", "Pick a shorter name.", "Pick a shorter name."],
    ["an object with a message", { message: "Quota reached." }, "Quota reached."],
    ["an object without a message", { code: 12 }, FALLBACK],
    ["a number", 42, FALLBACK],
    ["an empty message", new Error("   "), FALLBACK],
    ["JSON with error.message", '{"error":{"message":"Name taken"}}', "Name taken"],
    ["JSON with an error text", '  {"error":"Too many files"}', "Too many files"],
    ["JSON with a message", '{"message":"Slow down"}', "Slow down"],
    ["JSON with an error object but no message", '{"error":{"code":"X"},"message":"ignored"}', FALLBACK],
    ["JSON with nothing usable", '{"ok":false}', FALLBACK],
    ["unparsable JSON-looking text", "{not json", "{not json"],
    ["JSON hiding a technical text", '{"error":{"message":"Vault request failed (HTTP 500)"}}', FALLBACK],
    ["a status line", "Vault request failed (HTTP 500)", FALLBACK],
    ["HTTP and a status", "Server said HTTP 502", FALLBACK],
    ["lower-case http and a status", "http 502 is a code", "http 502 is a code"],
    ["a dev-server hint", "Run npm run dev first", FALLBACK],
    ["another package manager", "then pnpm dev", FALLBACK],
    ["repo root", "Start the API from the Repo Root", FALLBACK],
    ["start it from", "The service is down; start it from a terminal", FALLBACK],
    ["start it:", "Auth server missing. Start it: make auth", FALLBACK],
    ["localhost with port", "Could not connect to http://localhost:3001/api", FALLBACK],
    ["localhost without port", "see https://localhost/health", FALLBACK],
    ["loopback address", "Cannot call http://127.0.0.1:8686/v1", FALLBACK],
    ["trusted origins setting", "Origin not in trustedOrigins", FALLBACK],
    ["the shell's origin", "Blocked request from velto://app", FALLBACK],
    ["vault health failed", "Vault health failed: 503", FALLBACK],
    ["exactly unknown error", "Unknown Error", FALLBACK],
    ["exactly network error", " network error ", FALLBACK],
    ["a sentence with network error in it", "A network error stopped the upload.", "A network error stopped the upload."],
    ["cannot reach at a URL", "Cannot reach vault at https://api.example.com", FALLBACK],
    ["sync service", "Sync service returned 500", FALLBACK],
    ["request failed (HTTP", "Request failed (HTTP 404)", FALLBACK],
    ["agent config request failed", "Agent config request failed", FALLBACK],
    ["a public web address", "Open https://velto.app/help to learn more.", "Open https://velto.app/help to learn more."],
  ])("%s", (_name, error, expected) => {
    expect(friendlyErrorMessage(error, FALLBACK)).toBe(expected);
  });

  it("uses its own fallback when none is given", () => {
    expect(friendlyErrorMessage(undefined)).toBe("Something went wrong. Try again.");
  });
});

describe("area variants", () => {
  it.each([
    ["savedItems", "Cannot reach your saved items. Check your connection and try again."],
    ["integrations", "Could not reach integrations. Check your connection and try again."],
    ["signIn", "Could not reach sign-in. Check your connection and try again."],
    ["assistant", "Could not reach assistant. Check your connection and try again."],
    ["service", "Could not reach the service. Check your connection and try again."],
  ] as const)("%s names its own service when unreachable, and filters like the rest", (area, unreachable) => {
    expect(friendlyAreaErrorMessage(area, new TypeError("Failed to fetch"))).toBe(unreachable);
    expect(friendlyAreaErrorMessage(area, "HTTP 500", FALLBACK)).toBe(FALLBACK);
    expect(friendlyAreaErrorMessage(area, "Name taken", FALLBACK)).toBe("Name taken");
  });
});

describe("isNetworkError", () => {
  it("only counts type errors", () => {
    expect(isNetworkError(new Error("Failed to fetch"))).toBe(false);
    expect(isNetworkError(new TypeError("failed to fetch"))).toBe(true);
  });
});
