// A small page of the interface's own modules (a folder with index.html and main.tsx), built by Vite into a temporary folder and served over real HTTP from a
// loopback port, talking to the service at an address the test installs before any script
// runs. Workers, WebAssembly and the other assets of the build are served as the web server
// of the application would serve them.
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { basename, extname, join, normalize } from "node:path";
import type { Browser, BrowserContext } from "playwright-core";
import { build } from "vite";
import { readEndpoints } from "../../../web/bundling/endpoints";
import type { Account } from "../support/account";
import { repoRoot } from "../support/paths";

export interface Harness {
  origin: string;
  close(): Promise<void>;
}

const TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
};

/**
 * Builds the page in `folder` (a path from the repository's root) and serves it on a free loopback port.
 * `styled`: the page imports the interface's stylesheet, so it looks as the application does.
 * `files`: more answers by path ("/files/book.xlsx"), for pages that fetch files of their own.
 */
export async function startPageHarness(
  folder: string,
  { styled = false, files = {} }: { styled?: boolean; files?: Record<string, Uint8Array> } = {},
): Promise<Harness> {
  const outDir = mkdtempSync(join(tmpdir(), `velto-${basename(folder)}-`));
  await build({
    configFile: false,
    logLevel: "warn",
    root: join(repoRoot, folder),
    plugins: styled ? [react(), tailwindcss()] : [react()],
    define: {
      // The service listens on a port chosen at run time; the page reads it from a global the
      // test installs before any script runs.
      __VELTO_ENDPOINTS__: "globalThis.__VELTO_HARNESS_ENDPOINTS__",
      __VELTO_RELEASE_ENDPOINTS__: JSON.stringify(readEndpoints("release")),
      __VELTO_VERSION__: JSON.stringify("0.0.0-harness"),
    },
    worker: { format: "es" },
    build: { outDir, emptyOutDir: true, minify: false },
  });
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const extra = files[path];
    if (extra) {
      response.writeHead(200, { "Content-Type": "application/octet-stream", "Cache-Control": "no-store" });
      response.end(extra);
      return;
    }
    let file = join(outDir, path);
    if (!file.startsWith(outDir) || !existsSync(file) || statSync(file).isDirectory()) file = join(outDir, "index.html");
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store" });
    createReadStream(file).pipe(response);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: async () => {
      await new Promise<void>((resolve) => server.close(() => resolve()));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

/** A browser context for the harness, with the service's address installed and `account` signed in. */
export async function signedInHarnessContext(browser: Browser, harness: Harness, api: string, account: Account): Promise<BrowserContext> {
  const context = await browser.newContext();
  await context.addInitScript(
    ({ api, web }) => {
      (globalThis as Record<string, unknown>).__VELTO_HARNESS_ENDPOINTS__ = {
        apiBaseUrl: api,
        authBaseUrl: api,
        agentBaseUrl: api,
        integrationsBaseUrl: api,
        webAppBaseUrl: web,
      };
    },
    { api, web: harness.origin },
  );
  // Signing in through the context's request client puts the session cookie (host 127.0.0.1)
  // into the browser context, where the page's credentialed calls pick it up.
  const signIn = await context.request.post(`${api}/api/auth/sign-in/email`, { data: { email: account.email, password: account.password } });
  if (!signIn.ok()) throw new Error(`sign-in answered ${signIn.status()}: ${await signIn.text()}`);
  return context;
}
