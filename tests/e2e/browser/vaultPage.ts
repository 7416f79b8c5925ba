// A blank page on the service's web origin with the Vault data layer in it. The layer is
// bundled by Vite from the interface's own modules, with the endpoints pointing at this
// test's service, so the requests Chromium makes are the ones the interface would make.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll } from "vitest";
import { build, type Rollup } from "vite";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import type { VaultHarness } from "./vaultPageEntry";

declare global {
  interface Window {
    vault: VaultHarness;
  }
}

const entry = fileURLToPath(new URL("./vaultPageEntry.ts", import.meta.url));
const repoRoot = fileURLToPath(new URL("../../..", import.meta.url));

async function bundleVaultLayer(service: Service): Promise<string> {
  const roles = {
    apiBaseUrl: service.api,
    authBaseUrl: service.api,
    agentBaseUrl: service.api,
    integrationsBaseUrl: service.api,
    webAppBaseUrl: service.web,
    modelListBaseUrl: service.api,
    analyticsIngestOrigin: "",
    analyticsAssetOrigin: "",
    analyticsKey: "",
    privacyPolicyUrl: "",
    termsOfServiceUrl: "",
  };
  const output = (await build({
    configFile: false,
    root: repoRoot,
    logLevel: "error",
    define: {
      __VELTO_ENDPOINTS__: JSON.stringify(roles),
      __VELTO_RELEASE_ENDPOINTS__: JSON.stringify(roles),
      __VELTO_VERSION__: JSON.stringify("0.0.0-test"),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
    build: {
      write: false,
      minify: false,
      lib: { entry, formats: ["iife"], name: "vaultLayer", fileName: () => "vault-layer.js" },
    },
  })) as Rollup.RollupOutput[];
  const chunk = output[0].output.find((file) => file.type === "chunk");
  if (!chunk || chunk.type !== "chunk") throw new Error("the Vault layer bundle has no script");
  return chunk.code;
}

const PAGE = '<!doctype html><meta charset="utf-8"><title>vault</title><input type="file" id="pick" multiple><script src="/vault-layer.js"></script>';

export interface VaultLayerServer {
  origin: string;
  close(): Promise<void>;
}

/**
 * Serves the page and the bundled layer from a loopback port of their own. Chromium lets a
 * page call loopback addresses only when the page itself came from one, so the page cannot
 * be a stand-in answered by the test's request routing.
 */
export async function serveVaultLayer(service: Service): Promise<VaultLayerServer> {
  const layer = await bundleVaultLayer(service);
  const server = createServer((request, response) => {
    const script = request.url === "/vault-layer.js";
    response.writeHead(200, { "Content-Type": script ? "text/javascript" : "text/html", "Cache-Control": "no-store" });
    response.end(script ? layer : PAGE);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

/** A new browser context with the layer loaded and `account` signed in, with its user id. */
export async function openVaultPage(browser: Browser, server: VaultLayerServer, account: Account): Promise<{ page: Page; userId: string }> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${server.origin}/vault.html`);
  const userId = await page.evaluate(({ email, password }) => window.vault.signIn(email, password), account);
  return { page, userId };
}

/**
 * One service (started with `settings`), one Chromium and one signed-in page holding the layer,
 * shared by the tests of a file. Read the fields inside tests, after the set-up has run.
 */
export function vaultSuite(settings: string[] = []): { service: Service; browser: Browser; page: Page } {
  const suite = {} as { service: Service; browser: Browser; page: Page; layer: VaultLayerServer };
  beforeAll(async () => {
    [suite.service, suite.browser] = await Promise.all([startService(settings), launchChromium()]);
    let account: Account;
    [suite.layer, account] = await Promise.all([serveVaultLayer(suite.service), createVerifiedAccount(suite.service)]);
    ({ page: suite.page } = await openVaultPage(suite.browser, suite.layer, account));
  });
  afterAll(async () => {
    await suite.browser?.close();
    await suite.layer?.close();
    await suite.service?.stop();
  });
  return suite;
}
