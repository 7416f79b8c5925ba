// Static pages (the account deletion page) link to addresses from the endpoint configuration.
// They carry no script, so the build writes the values in: "%velto.privacyPolicyUrl%".
import type { Plugin } from "vite";

const PLACEHOLDER = /%velto\.(\w+)%/g;

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function fillEndpointPlaceholders(html: string, values: Record<string, string>): string {
  return html.replace(PLACEHOLDER, (_match, name: string) => {
    const value = values[name];
    if (typeof value !== "string" || !value.trim()) {
      throw new Error(`The page refers to "${name}", which config/endpoints.json does not set.`);
    }
    return escapeHtml(value.trim());
  });
}

export function endpointPlaceholders(values: Record<string, string>): Plugin {
  return {
    name: "velto:endpoint-placeholders",
    transformIndexHtml: (html) => fillEndpointPlaceholders(html, values),
  };
}
