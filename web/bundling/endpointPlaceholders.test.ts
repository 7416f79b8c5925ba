import { describe, expect, it } from "vitest";
import { fillEndpointPlaceholders } from "./endpointPlaceholders";

describe("fillEndpointPlaceholders", () => {
  it("writes configured addresses in, escaped for an attribute", () => {
    const html = '<a href="%velto.privacyPolicyUrl%">Privacy</a><a href="%velto.termsOfServiceUrl%">Terms</a>';
    expect(fillEndpointPlaceholders(html, { privacyPolicyUrl: " https://velto.app/privacy ", termsOfServiceUrl: 'https://velto.app/t?a=1&b="2"' })).toBe(
      '<a href="https://velto.app/privacy">Privacy</a><a href="https://velto.app/t?a=1&#38;b=&#34;2&#34;">Terms</a>',
    );
  });

  it.each([
    ["an unknown name", "%velto.nope%"],
    ["an empty value", "%velto.privacyPolicyUrl%"],
  ])("refuses %s instead of writing a dead link", (_name, html) => {
    expect(() => fillEndpointPlaceholders(html, { privacyPolicyUrl: "" })).toThrow(/does not set/);
  });
});
