import { describe, expect, it } from "vitest";
import { groupsOfFour, totpSecret } from "./totpKey";

describe("the authenticator key", () => {
  it("is read from the set-up address", () => {
    expect(totpSecret("otpauth://totp/Velto:ada%40example.com?secret=JBSWY3DPEHPK3PXP&issuer=Velto")).toBe("JBSWY3DPEHPK3PXP");
    expect(totpSecret("otpauth://totp/Velto:ada?issuer=Velto")).toBeNull();
    expect(totpSecret("not a uri")).toBeNull();
  });

  it.each([
    ["JBSWY3DPEHPK3PXP", "JBSW Y3DP EHPK 3PXP"],
    ["JBSWY3DPEHPK3PXPAB", "JBSW Y3DP EHPK 3PXP AB"],
    ["ABC", "ABC"],
    ["", ""],
  ])("%j is shown as %j", (secret, shown) => {
    expect(groupsOfFour(secret)).toBe(shown);
  });
});
