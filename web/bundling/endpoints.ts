// The endpoint configuration is one file read by the interface build and by the shell's
// content-security policy, so the origins the page calls and the origins the policy admits
// always come from the same place. VELTO_ENDPOINTS picks the flavour.
import { readFileSync } from "node:fs";

export function readEndpoints(flavour = process.env.VELTO_ENDPOINTS || "local"): Record<string, string> {
  const all = JSON.parse(readFileSync(new URL("../../config/endpoints.json", import.meta.url), "utf8"));
  if (flavour.startsWith("_") || !all[flavour]) {
    throw new Error(`Unknown endpoint flavour "${flavour}" in config/endpoints.json`);
  }
  return all[flavour];
}
