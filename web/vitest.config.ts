import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { readEndpoints } from "./bundling/endpoints.ts";
import { readVersion } from "./bundling/version.ts";

// Interface unit tests sit beside the module they test. The end-to-end suites have their
// own configuration (tests/e2e) because they need the real shell and service.
export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  plugins: [react()],
  define: {
    __VELTO_ENDPOINTS__: JSON.stringify(readEndpoints("local")),
    __VELTO_RELEASE_ENDPOINTS__: JSON.stringify(readEndpoints("release")),
    __VELTO_VERSION__: JSON.stringify(readVersion()),
  },
  test: {
    environment: "happy-dom",
    include: ["web/**/*.test.{ts,tsx}", "page-frame/**/*.test.{ts,tsx}"],
    exclude: ["**/node_modules/**", "**/dist/**", "tests/e2e/**"],
    restoreMocks: true,
    unstubGlobals: true,
  },
});
