import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { readEndpoints } from "./bundling/endpoints.ts";
import { readVersion } from "./bundling/version.ts";

// Interface unit tests sit beside the module they test. The end-to-end suites have their
// own configuration (tests/e2e) because they need the real shell and service.
//
// Two environments. Component tests (*.test.tsx) run in happy-dom; every other test runs in plain
// Node, so a pure module (a reducer, the request policies, connection and outbox logic) cannot
// come to depend on the DOM without its test failing. The few module tests that need a page
// (storage, the document, the window's shell bridge) say so in their first line with
// `// @vitest-environment happy-dom`.
export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  plugins: [react()],
  define: {
    __VELTO_ENDPOINTS__: JSON.stringify(readEndpoints("local")),
    __VELTO_RELEASE_ENDPOINTS__: JSON.stringify(readEndpoints("release")),
    __VELTO_VERSION__: JSON.stringify(readVersion()),
  },
  test: {
    exclude: ["**/node_modules/**", "**/dist/**", "tests/e2e/**"],
    restoreMocks: true,
    unstubGlobals: true,
    projects: [
      {
        extends: true,
        test: {
          name: "node",
          environment: "node",
          include: ["web/**/*.test.ts", "page-frame/**/*.test.ts"],
        },
      },
      {
        extends: true,
        test: {
          name: "page",
          environment: "happy-dom",
          include: ["web/**/*.test.tsx", "page-frame/**/*.test.tsx"],
        },
      },
    ],
  },
});
