import { expect, it } from "vitest";
import { sizeText } from "./sizeText";

it.each([
  [0, "0 B"],
  [1023, "1023 B"],
  [1024, "1.0 KB"],
  [1536, "1.5 KB"],
  [1_048_575, "1024.0 KB"],
  [1_048_576, "1.0 MB"],
  [25 * 1_048_576 + 104_858, "25.1 MB"],
])("%s bytes read %s", (bytes, shown) => {
  expect(sizeText(bytes)).toBe(shown);
});
