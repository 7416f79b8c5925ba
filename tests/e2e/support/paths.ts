// Where the programs under test live. CI builds into build/; a developer can point the
// suites at another build with VELTO_BIN, VELTO_SERVICE_BIN and VELTO_WEB_DIST.
import { existsSync } from "node:fs";
import { isAbsolute, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = fileURLToPath(new URL("../../..", import.meta.url));

function fromRepo(path: string): string {
  return isAbsolute(path) ? path : resolve(repoRoot, path);
}

export const shellBinary = fromRepo(process.env.VELTO_BIN ?? "build/velto");
export const serviceBinary = fromRepo(process.env.VELTO_SERVICE_BIN ?? "build/velto-service");
export const webDist = fromRepo(process.env.VELTO_WEB_DIST ?? "web/dist");
export const webDriverBinary = process.env.VELTO_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";
export const chromiumBinary = process.env.VELTO_CHROMIUM ?? "/usr/bin/chromium";

/** Fails with a sentence that says what to build when a program is missing. */
export function requireProgram(path: string, what: string): string {
  if (!existsSync(path)) {
    throw new Error(`${what} not found at ${path}; build it first (make build) or set its path in the environment.`);
  }
  return path;
}
