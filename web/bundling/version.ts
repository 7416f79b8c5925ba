// The release version is written once, in package.json. The interface builds, the test
// configurations and the CMake project (shell and service) all read it from there.
import { readFileSync } from "node:fs";

export function readVersion(): string {
  const pkg = JSON.parse(readFileSync(new URL("../../package.json", import.meta.url), "utf8"));
  if (typeof pkg.version !== "string" || !/^\d+\.\d+\.\d+$/.test(pkg.version)) {
    throw new Error(`package.json has no release version of the form 1.2.3 (found ${JSON.stringify(pkg.version)})`);
  }
  return pkg.version;
}
