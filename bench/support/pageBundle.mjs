// The page a browser benchmark runs: one entry module bundled by Vite into a single script
// (and, for React pages, the stylesheet beside it), with the build-time globals the interface
// expects. Every browser benchmark builds its page this way so they measure the same kind of code.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

export const root = fileURLToPath(new URL("../..", import.meta.url));
export const chromiumBin = process.env.VELTO_CHROMIUM ?? "/usr/bin/chromium";

/**
 * Bundles `entry` (a path from the repository root) into `outDir`; `plugins` adds Vite plugins
 * (React, Tailwind). Returns the script and the joined stylesheets.
 */
export async function buildBenchPage(entry, outDir, plugins = []) {
  await build({
    root,
    logLevel: "warn",
    configFile: false,
    mode: "production",
    plugins,
    define: {
      __VELTO_ENDPOINTS__: "{}",
      __VELTO_RELEASE_ENDPOINTS__: "{}",
      __VELTO_VERSION__: '"bench"',
      "process.env.NODE_ENV": '"production"',
    },
    build: {
      outDir,
      emptyOutDir: true,
      minify: true,
      cssCodeSplit: false,
      lib: { entry: join(root, entry), formats: ["iife"], name: "bench", fileName: () => "page.js" },
    },
  });
  const script = readFileSync(join(outDir, "page.js"), "utf8");
  const css = readdirSync(outDir)
    .filter((name) => name.endsWith(".css"))
    .map((name) => readFileSync(join(outDir, name), "utf8"))
    .join("\n");
  return { script, css };
}

/** `script` made safe to inline in a <script> element. */
export const inlineScript = (script) => script.replace(/<\/script/gi, "<\\/script");
