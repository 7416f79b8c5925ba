// Service addresses are build-time values. A flavour may leave a role out or empty; that role
// then uses its production address, so a build can never call an empty origin. The telemetry
// keys are the exception: a build without one sends nothing, it never borrows production's.
import type { Endpoints } from "./types";

const ROLES: Exclude<keyof Endpoints, "analyticsKey" | "errorCaptureKey">[] = [
  "apiBaseUrl",
  "authBaseUrl",
  "agentBaseUrl",
  "integrationsBaseUrl",
  "webAppBaseUrl",
  "modelListBaseUrl",
  "analyticsIngestOrigin",
  "analyticsAssetOrigin",
  "privacyPolicyUrl",
  "termsOfServiceUrl",
];

function clean(role: keyof Endpoints, value: unknown): string {
  if (typeof value !== "string") return "";
  const trimmed = value.trim();
  // Paths are appended to base URLs ("/v1/vault"), so a trailing slash would double up.
  return role.endsWith("BaseUrl") || role.endsWith("Origin") ? trimmed.replace(/\/+$/, "") : trimmed;
}

export function resolveEndpoints(
  configured: Partial<Record<string, unknown>>,
  production: Partial<Record<string, unknown>>,
): Endpoints {
  const resolved = {} as Endpoints;
  for (const role of ROLES) {
    resolved[role] = clean(role, configured[role]) || clean(role, production[role]);
  }
  resolved.analyticsKey = clean("analyticsKey", configured.analyticsKey);
  resolved.errorCaptureKey = clean("errorCaptureKey", configured.errorCaptureKey);
  return resolved;
}

export const endpoints: Endpoints = resolveEndpoints(__VELTO_ENDPOINTS__, __VELTO_RELEASE_ENDPOINTS__);

export const apiBaseUrl = (): string => endpoints.apiBaseUrl;
export const authBaseUrl = (): string => endpoints.authBaseUrl;
export const agentBaseUrl = (): string => endpoints.agentBaseUrl;
export const integrationsBaseUrl = (): string => endpoints.integrationsBaseUrl;
export const webAppBaseUrl = (): string => endpoints.webAppBaseUrl;
export const modelListBaseUrl = (): string => endpoints.modelListBaseUrl;
