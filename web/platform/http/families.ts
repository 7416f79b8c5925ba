// The families of service paths and the policy each follows: where its paths live, how a call
// is authorised and what a refusal leads to, which bodies are labelled JSON, how the reply is
// read and what an unreachable service is called. `request` (request.ts) is the one function
// that carries them out, so a new family is a new row here rather than a new request function.
import { UNREACHABLE } from "../errors/friendlyError";

/** The service role whose base URL a family's paths follow (endpoints.ts). */
export type Role = "api" | "auth" | "agent" | "integrations" | "modelList";

/** How a call is authorised, and what a refusal leads to. */
export type Authorisation =
  /**
   * The vault access token. A 401 is repeated once with a freshly fetched token; a call the
   * service wants confirmed (403 CONFIRMATION_REQUIRED) is repeated, with a new token, once the
   * user confirms it is them.
   */
  | "token"
  /** The vault access token; a 401 drops the cached token and is repeated exactly once. */
  | "token-reset"
  /** The vault access token as it is, once. */
  | "token-once"
  /**
   * The sign-in API's own credentials (cookies, and the shell's session bearer). The credential
   * headers of the reply are kept, and a call the service wants confirmed is repeated once the
   * user confirms.
   */
  | "sign-in-client"
  /** The sign-in API's own credentials, nothing more. */
  | "sign-in"
  /** Nothing: the path is public. */
  | "none";

/** Which request bodies are labelled `Content-Type: application/json`; a type the caller set stays. */
export type JsonLabel =
  /** Text bodies (the client's JSON is text). */
  | "text"
  /** Every body but files, forms, bytes and streams, which carry their own type. */
  | "not-raw"
  /** Every request, with a body or without. */
  | "always"
  | "never";

/** How the reply becomes the caller's result. */
export type ReplyReading =
  /** The reply as it is: the caller reads the statuses it cares about. */
  | { kind: "raw" }
  /**
   * The service's envelope `{ success, data, error }`: 204 is `{ success: true }`; a reply that
   * is not ok, says `success: false` or cannot be read fails with the service's message, else
   * the call's own sentence, else `fallback`. `strict` also refuses an envelope without
   * `success: true`, and names a body that is not JSON by whether the reply was ok.
   */
  | { kind: "envelope"; fallback?: string; strict?: { unexpected: string; unreadable: string } }
  /** The envelope's `data`, which must be there; failures carry the call's own sentence. */
  | { kind: "data" }
  /**
   * The envelope's `data`, or the body itself where the path answers without an envelope;
   * nothing for 204. A 404 says the thing is gone or not the user's.
   */
  | { kind: "value" };

export interface FamilyPolicy {
  role: Role;
  /** Put between the base URL and the caller's path. */
  prefix: string;
  authorisation: Authorisation;
  /** 503 AUTH_UNAVAILABLE (the sign-in service briefly away) is waited out a few times. */
  waitsOutAuthUnavailable?: boolean;
  json: JsonLabel;
  reply: ReplyReading;
  /** The sentence (with status 0) for a service that cannot be reached; without one the failure goes on as it is. */
  unreachable?: string;
  /** A call still unanswered after this long counts as unreachable. */
  timeoutMs?: number;
  /** A failed reply of 500 or above is also sent to error capture, under this source name. */
  captureServerFailures?: string;
}

export const VAULT_REQUEST_FAILED = "Could not complete vault request.";
export const REQUEST_FAILED = "Request failed.";
export const INTEGRATIONS_FAILED = "Integrations request failed.";

const VAULT = {
  role: "api",
  prefix: "/v1/vault",
  authorisation: "token",
  waitsOutAuthUnavailable: true,
  json: "not-raw",
  unreachable: UNREACHABLE.savedItems,
} as const;

const DATA = {
  role: "api",
  prefix: "/v1/data",
  json: "text",
  reply: { kind: "envelope", fallback: REQUEST_FAILED },
  unreachable: UNREACHABLE.savedItems,
} as const;

const ACCOUNT = { role: "api", authorisation: "token", json: "text", reply: { kind: "data" } } as const;

const SIGN_IN = { role: "auth", prefix: "/api/auth", reply: { kind: "raw" }, unreachable: UNREACHABLE.signIn } as const;

export const FAMILIES = {
  /** The Vault's items, shares and uploads. */
  vault: { ...VAULT, reply: { kind: "envelope", fallback: VAULT_REQUEST_FAILED }, captureServerFailures: "vaultRequest" },
  /** An item's bytes, typed by the reply. */
  vaultContent: { ...VAULT, reply: { kind: "raw" } },
  /** Notes, tasks and the other saved data. */
  data: { ...DATA, authorisation: "token" },
  /** Folders, filing preferences, placement and labels: sent with the token they have, once. */
  dataFiling: { ...DATA, authorisation: "token-once" },
  /** Indexing of items in the agent's searchable context: the token once, a reply that says success. */
  contextJobs: {
    role: "api",
    prefix: "/v1/context/jobs",
    authorisation: "token-once",
    json: "text",
    reply: { kind: "envelope" },
    unreachable: UNREACHABLE.savedItems,
  },
  /** What the agent is told about the user. */
  context: { role: "api", prefix: "/v1/context", authorisation: "token", json: "text", reply: { kind: "raw" } },
  /** The agent's configuration: workflows, tasks, settings, contacts. */
  agentConfig: { role: "api", prefix: "/v1/agent", authorisation: "token", json: "always", reply: { kind: "value" } },
  /** The same paths where the caller reads the status itself (starting runs, imports, run streams). */
  agentConfigRaw: { role: "api", prefix: "/v1/agent", authorisation: "token", json: "always", reply: { kind: "raw" } },
  /** The agent API: conversations, commands, voice. */
  agent: { role: "agent", prefix: "", authorisation: "token-reset", json: "text", reply: { kind: "raw" } },
  /** The assistant's configuration, which gates the chat and so must not hang. */
  assistantConfig: {
    role: "agent",
    prefix: "/api/agent/config",
    authorisation: "token-once",
    waitsOutAuthUnavailable: true,
    json: "never",
    reply: { kind: "raw" },
    unreachable: UNREACHABLE.assistant,
    timeoutMs: 15_000,
  },
  /** Connected accounts and their integrations. */
  integrations: {
    role: "integrations",
    prefix: "",
    authorisation: "token-once",
    waitsOutAuthUnavailable: true,
    json: "text",
    reply: {
      kind: "envelope",
      fallback: INTEGRATIONS_FAILED,
      strict: { unexpected: "Unexpected response from integrations.", unreadable: "Could not reach integrations. Try again." },
    },
    unreachable: UNREACHABLE.integrations,
  },
  /** The signed-in account's own resources. */
  account: { ...ACCOUNT, prefix: "/v1/accounts/me" },
  /** The account's tool servers. */
  mcpServers: { ...ACCOUNT, prefix: "/v1/mcp-servers" },
  /** The sign-in client's calls. */
  signIn: { ...SIGN_IN, authorisation: "sign-in-client", json: "never" },
  /** Other calls to the sign-in API (profiles, finding an account by address): its credentials only. */
  signInDirect: { ...SIGN_IN, authorisation: "sign-in", json: "always" },
  /** Whether the service answers at all. */
  health: { role: "api", prefix: "/health", authorisation: "none", json: "never", reply: { kind: "raw" } },
  /** The public list of models, which is nobody's data. */
  modelList: { role: "modelList", prefix: "", authorisation: "none", json: "never", reply: { kind: "raw" } },
} as const satisfies Record<string, FamilyPolicy>;

export type Family = keyof typeof FAMILIES;

/** The families whose replies are read the way `K` says. */
export type FamilyReading<K extends ReplyReading["kind"]> = {
  [F in Family]: (typeof FAMILIES)[F]["reply"]["kind"] extends K ? F : never;
}[Family];
