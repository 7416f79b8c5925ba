import { describe, expect, it } from "vitest";
import { endpoints, resolveEndpoints } from "./endpoints";

const production = {
  apiBaseUrl: "https://api.velto.app",
  webAppBaseUrl: "https://app.velto.app",
  analyticsKey: "phc_production",
  privacyPolicyUrl: "https://velto.app/privacy",
};

describe("resolveEndpoints", () => {
  it.each([
    ["a configured value, trimmed", { apiBaseUrl: "  http://127.0.0.1:8686 " }, "apiBaseUrl", "http://127.0.0.1:8686"],
    ["a trailing slash dropped", { apiBaseUrl: "http://127.0.0.1:8686/" }, "apiBaseUrl", "http://127.0.0.1:8686"],
    ["an empty value", { apiBaseUrl: "" }, "apiBaseUrl", "https://api.velto.app"],
    ["a blank value", { webAppBaseUrl: "   " }, "webAppBaseUrl", "https://app.velto.app"],
    ["a missing value", {}, "apiBaseUrl", "https://api.velto.app"],
    ["a value of the wrong type", { apiBaseUrl: 8686 }, "apiBaseUrl", "https://api.velto.app"],
    ["a page address keeps its slash", { privacyPolicyUrl: "https://velto.app/privacy/" }, "privacyPolicyUrl", "https://velto.app/privacy/"],
    ["no analytics key: none borrowed from production", { analyticsKey: "" }, "analyticsKey", ""],
    ["an analytics key", { analyticsKey: " phc_local " }, "analyticsKey", "phc_local"],
  ] as const)("%s", (_name, configured, role, expected) => {
    expect(resolveEndpoints(configured, production)[role]).toBe(expected);
  });
});

describe("this build's endpoints", () => {
  it("point every service role at the loopback service in the local flavour", () => {
    for (const role of ["apiBaseUrl", "authBaseUrl", "agentBaseUrl", "integrationsBaseUrl"] as const) {
      expect(endpoints[role]).toBe("http://127.0.0.1:8686");
    }
    expect(endpoints.webAppBaseUrl).toBe("http://127.0.0.1:8687");
    expect(endpoints.analyticsKey).toBe("");
  });
});
