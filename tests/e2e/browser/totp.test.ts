// The test's own TOTP must be right before it can judge the service's.
import { expect, test } from "vitest";
import { totp } from "./totp";

// RFC 6238 appendix B, SHA-1 seed "12345678901234567890", last six digits.
const SEED_BASE32 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
test.each([
  [59, "287082"],
  [1111111109, "081804"],
  [1234567890, "005924"],
  [2000000000, "279037"],
])("at %i s the code is %s", (seconds, code) => {
  expect(totp(SEED_BASE32, { now: seconds * 1000 })).toBe(code);
});
