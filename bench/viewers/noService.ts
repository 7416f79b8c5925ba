// Imported first by the page: the interface reads the service's address when it loads, and this
// page never calls the service (files come from the benchmark's own server).
const nowhere = "http://127.0.0.1:9";
(globalThis as Record<string, unknown>).__VELTO_HARNESS_ENDPOINTS__ = {
  apiBaseUrl: nowhere,
  authBaseUrl: nowhere,
  agentBaseUrl: nowhere,
  integrationsBaseUrl: nowhere,
  webAppBaseUrl: nowhere,
};
