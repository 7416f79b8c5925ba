import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readEndpoints } from "./bundling/endpoints.ts";
import { endpointPlaceholders } from "./bundling/endpointPlaceholders.ts";
import { expectInlineScripts } from "./bundling/inlineScripts.ts";
import { readVersion } from "./bundling/version.ts";

const root = fileURLToPath(new URL(".", import.meta.url));
const endpoints = readEndpoints();
const releaseEndpoints = readEndpoints("release");

export default defineConfig({
  root,
  base: "/",
  publicDir: fileURLToPath(new URL("../assets/public", import.meta.url)),
  plugins: [
    react(),
    tailwindcss(),
    // A flavour that leaves a page address empty links to the production one.
    endpointPlaceholders({ ...releaseEndpoints, ...Object.fromEntries(Object.entries(endpoints).filter(([, v]) => v.trim())) }),
    expectInlineScripts({ "index.html": 1, "delete-account.html": 0 }),
  ],
  define: {
    __VELTO_ENDPOINTS__: JSON.stringify(endpoints),
    __VELTO_RELEASE_ENDPOINTS__: JSON.stringify(releaseEndpoints),
    __VELTO_VERSION__: JSON.stringify(readVersion()),
  },
  // Module workers: the preview conversions and the PDF reader's worker load their libraries as modules.
  worker: { format: "es" },
  server: { port: 1420, strictPort: true, host: "127.0.0.1" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    rollupOptions: {
      input: {
        index: fileURLToPath(new URL("index.html", import.meta.url)),
        "delete-account": fileURLToPath(new URL("delete-account.html", import.meta.url)),
      },
    },
  },
});
