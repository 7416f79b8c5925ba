import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { readEndpoints } from "./bundling/endpoints.ts";

// Interface unit tests sit beside the module they test. The end-to-end suites have their
// own configuration (tests/e2e) because they need the real shell and service.
//
// Two environments. Component tests (*.test.tsx) and the few module tests that need a page
// (storage, the document, the window's shell bridge) run in happy-dom; every other test runs in
// plain Node, so a pure module (a reducer, the request policies, connection and outbox logic)
// cannot come to depend on the DOM without its test failing.
const PAGE_TESTS = [
  "web/account/accountData.test.ts",
  "web/account/authClient.test.ts",
  "web/account/signOut.test.ts",
  "web/account/userSnapshot.test.ts",
  "web/app/auth/nativeSignIn.test.ts",
  "web/app/auth/secure/secondFactorNotNow.test.ts",
  "web/app/auth/sessionWatch.test.ts",
  "web/app/boot/externalLinks.test.ts",
  "web/app/boot/persistedQueryCache.test.ts",
  "web/app/boot/phoneDeepLinks.test.ts",
  "web/app/boot/splash.test.ts",
  "web/chat/composer/drafts.test.ts",
  "web/chat/home/homeLayout.test.ts",
  "web/navigation/shortcuts.test.ts",
  "web/platform/http/authSession.test.ts",
  "web/platform/shell/native.test.ts",
  "web/platform/shell/openExternalUrl.test.ts",
  "web/platform/shell/windowTheme.test.ts",
  "web/startPage.test.ts",
  "web/telemetry/analytics.test.ts",
  "web/telemetry/debugLog/instrumentation.test.ts",
  "web/ui/theme/palettes.test.ts",
  "web/ui/theme/themePreference.test.ts",
];

export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  plugins: [react()],
  define: {
    __VELTO_ENDPOINTS__: JSON.stringify(readEndpoints("local")),
    __VELTO_RELEASE_ENDPOINTS__: JSON.stringify(readEndpoints("release")),
    __VELTO_VERSION__: JSON.stringify("0.8.3"),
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
          exclude: PAGE_TESTS,
        },
      },
      {
        extends: true,
        test: {
          name: "page",
          environment: "happy-dom",
          include: ["web/**/*.test.tsx", "page-frame/**/*.test.tsx", ...PAGE_TESTS],
        },
      },
    ],
  },
});
