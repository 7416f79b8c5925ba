import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

const root = fileURLToPath(new URL(".", import.meta.url));
const flavour = process.env.VELTO_ENDPOINTS || "local";
const all = JSON.parse(readFileSync(new URL("../config/endpoints.json", import.meta.url), "utf8"));
if (!all[flavour]) throw new Error(`Unknown endpoint flavour "${flavour}" in config/endpoints.json`);

export default defineConfig({
  root,
  base: "/",
  publicDir: fileURLToPath(new URL("../assets/public", import.meta.url)),
  plugins: [react(), tailwindcss()],
  define: {
    __VELTO_ENDPOINTS__: JSON.stringify(all[flavour]),
    __VELTO_VERSION__: JSON.stringify(process.env.npm_package_version ?? "0.8.3"),
  },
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
