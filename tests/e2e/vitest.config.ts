import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import { readVersion } from "../../web/bundling/version";

const root = fileURLToPath(new URL("../..", import.meta.url));

// The end-to-end suites drive real programs: the shell under WebKitWebDriver, the local
// service and Chromium. They share the display and the two cores of a test machine, so
// files run one after another and each keeps its programs for all of its cases.
//
// __VELTO_ENDPOINTS__ is deliberately not defined here: the service binds free ports at
// run time, so the client suites set the global themselves before importing web/platform.
//
// A case that fails is run again, twice at most. These cases race real programs on a shared
// two-core machine, and a lost race there once in a few hundred runs should not fail the
// whole run; a real fault fails every attempt. A case that passed only on a retry is named
// at the end of `make test` with the error of its failed attempt, so it is seen and fixed.
export default defineConfig({
  root,
  define: {
    __VELTO_VERSION__: JSON.stringify(readVersion()),
  },
  test: {
    include: ["tests/e2e/**/*.test.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
    teardownTimeout: 30_000,
    retry: 2,
  },
});
