// The packaged interface in the real window: it loads and paints, the content-security
// policy lets the start page's own scripts run and nothing else inline, and stray paths
// fall back to the right page.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { decodePng, distinctColours } from "../support/png";
import { launchShell, type Shell } from "../support/shell";
import { waitFor } from "../support/wait";

let shell: Shell;
beforeAll(async () => {
  shell = await launchShell();
});
afterAll(async () => {
  await shell?.close();
});

describe("start page", () => {
  test("loads, says so in the log and paints more than a background", async () => {
    await shell.waitForLog("main webview finished loading");
    expect(await shell.driver.currentUrl()).toMatch(/^velto:\/\/app\//);
    expect(await shell.driver.title()).toBe("Velto");

    // Give the interface a moment to render past the first frame, then look at the pixels:
    // a window that only ever shows its background colour has a single colour.
    const image = await waitFor(
      "the window to show more than one colour",
      async () => {
        const shot = decodePng(await shell.driver.screenshot());
        return distinctColours(shot) > 1 ? shot : undefined;
      },
      { timeoutMs: 15_000, intervalMs: 500 },
    );
    expect(image.width).toBeGreaterThan(0);
  });

  // The start page is loaded again into a same-origin srcdoc frame, which inherits the
  // window's policy, with its module scripts taken out: whatever class the root then has
  // can only come from the inline theme script. The same page with that script changed by
  // one character (so its hash is no longer listed) must leave the root untouched.
  test.each([
    ["dark", "light"],
    ["light", "dark"],
  ])("with theme %s stored, the listed inline theme script runs and an altered copy does not", async (stored, other) => {
    await shell.openApp();
    const roots = await shell.driver.evaluate<{ listed: string[]; altered: string[] }>(
      `const [stored] = args;
       localStorage.setItem("theme", stored);
       const page = new DOMParser().parseFromString(await (await fetch("/index.html")).text(), "text/html");
       page.querySelectorAll("script[src]").forEach((script) => script.remove());
       const inline = Array.from(page.scripts).find((s) => !s.src).textContent;
       const withoutModules = "<!doctype html>" + page.documentElement.outerHTML;
       if (!withoutModules.includes(inline)) throw new Error("the inline script is not verbatim in the page");
       const rootClasses = async (page) => {
         const frame = document.createElement("iframe");
         const loaded = new Promise((resolve) => (frame.onload = resolve));
         frame.srcdoc = page;
         document.body.appendChild(frame);
         await loaded;
         const classes = Array.from(frame.contentDocument.documentElement.classList);
         frame.remove();
         return classes;
       };
       return {
         listed: await rootClasses(withoutModules),
         altered: await rootClasses(withoutModules.replace(inline, inline + " ")),
       };`,
      stored,
    );
    expect(roots.listed).toContain(stored);
    expect(roots.listed).not.toContain(other);
    expect(roots.altered).not.toContain("dark");
    expect(roots.altered).not.toContain("light");
  });

  test("the policy served with the page lists the hash of its inline script", async () => {
    const { policy, inlineHash } = await shell.driver.evaluate<{ policy: string; inlineHash: string }>(`
      const response = await fetch("/index.html");
      const policy = response.headers.get("content-security-policy") ?? "";
      const html = await response.text();
      const inline = Array.from(new DOMParser().parseFromString(html, "text/html").scripts).find((s) => !s.src);
      const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(inline.textContent));
      return { policy, inlineHash: btoa(String.fromCharCode(...new Uint8Array(digest))) };
    `);
    const scriptSrc = policy.split(";").map((part) => part.trim()).find((part) => part.startsWith("script-src "));
    expect(scriptSrc).toBeDefined();
    expect(scriptSrc).toContain(`'sha256-${inlineHash}'`);
    // Styles are set inline everywhere in the interface; hashes there would switch that off.
    const styleSrc = policy.split(";").map((part) => part.trim()).find((part) => part.startsWith("style-src "));
    expect(styleSrc).toContain("'unsafe-inline'");
    expect(styleSrc).not.toMatch(/sha256-|nonce-/);
  });

  test("an injected inline script is blocked while packaged and blob: scripts run", async () => {
    await shell.openApp();
    const outcome = await shell.driver.evaluate<{
      inlineRan: boolean;
      violation: string | null;
      blobRan: boolean;
      assetLoaded: boolean;
    }>(`
      let violation = null;
      document.addEventListener("securitypolicyviolation", (event) => { violation = event.effectiveDirective + " " + event.blockedURI; });

      const inline = document.createElement("script");
      inline.textContent = "window.__x = 1";
      document.head.appendChild(inline);

      const blobUrl = URL.createObjectURL(new Blob(["window.__y = 1"], { type: "text/javascript" }));
      await new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = blobUrl;
        script.onload = resolve;
        script.onerror = () => reject(new Error("the blob: script did not load"));
        document.head.appendChild(script);
      });

      // The start page's own module comes from /assets/; importing it again must be allowed
      // (it is already evaluated, so nothing runs twice).
      const asset = Array.from(document.scripts).map((s) => s.src).find((src) => src && new URL(src).pathname.startsWith("/assets/"));
      let assetLoaded = false;
      if (asset) { await import(asset); assetLoaded = true; }

      await new Promise((resolve) => setTimeout(resolve, 100));
      return { inlineRan: window.__x === 1, violation, blobRan: window.__y === 1, assetLoaded };
    `);
    expect(outcome.inlineRan).toBe(false);
    expect(outcome.violation).toMatch(/^script-src(-elem)? inline$/);
    expect(outcome.blobRan).toBe(true);
    expect(outcome.assetLoaded).toBe(true);
  });
});

describe("paths that are not in the asset table", () => {
  test("/vault serves the start page through the fallback chain", async () => {
    const since = shell.log().length;
    await shell.openApp("vault");
    expect(await shell.driver.currentUrl()).toBe("velto://app/vault");
    expect(await shell.driver.title()).toBe("Velto");
    expect(await shell.driver.execute("return !!document.getElementById('root')")).toBe(true);
    await shell.waitForLog("Asset `/vault` not found; fallback to /vault.html", since);
    await shell.waitForLog("fallback to index.html", since);
  });

  test("/delete-account serves the account deletion page", async () => {
    await shell.openApp("delete-account");
    const page = await shell.driver.execute<{ title: string; text: string }>(
      "return { title: document.title, text: document.body.innerText }",
    );
    expect(page.title).toContain("Delete your Velto account");
    expect(page.text).toContain("Account deletion request");
    expect(page.text).toMatch(/90[- ]day/);
  });
});
