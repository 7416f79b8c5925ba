// Connecting with other accounts: requests, answers to them, and invites by e-mail. These calls
// go to the agent API with the access token (a refused token is dropped and the call repeated
// once); a failure is a `ContactActionError` with the service's words or the call's own.
import { request } from "../platform/http/request";

export class ContactActionError extends Error {
  /** The HTTP status; 0 when the request itself failed. */
  readonly status: number;

  constructor(message: string, status: number) {
    super(message);
    this.name = "ContactActionError";
    this.status = status;
  }
}

export const CONNECTION_FAILURES = {
  invite: "Could not send the invite.",
  acceptInvites: "Could not accept the invite.",
  request: "Could not send the connection request.",
  accept: "Could not accept the contact request.",
  decline: "Could not decline the contact request.",
  block: "Could not block this account.",
} as const;

function messageOf(body: unknown): string | undefined {
  if (!body || typeof body !== "object") return undefined;
  const { error, message } = body as { error?: { message?: unknown }; message?: unknown };
  const text = typeof error?.message === "string" && error.message.trim() ? error.message : message;
  return typeof text === "string" && text.trim() ? text.trim() : undefined;
}

/** POSTs `body` to `path` and gives the reply's `data` (or the body without an envelope). */
async function connectionCall<T>(path: string, body: Record<string, unknown>, fallback: string): Promise<T | undefined> {
  let response: Response;
  try {
    response = await request("agent", path, { method: "POST", body: JSON.stringify(body) });
  } catch {
    throw new ContactActionError(fallback, 0);
  }
  const reply = response.status === 204 ? undefined : await response.json().catch(() => undefined);
  const envelope = reply as { success?: unknown; data?: T } | undefined;
  if (!response.ok || envelope?.success === false) throw new ContactActionError(messageOf(reply) ?? fallback, response.status);
  return envelope && typeof envelope === "object" && "success" in envelope ? envelope.data : (reply as T | undefined);
}

export type InviteStatus = "invited" | "already_invited" | "requested";

export async function inviteContact(email: string): Promise<InviteStatus> {
  const data = await connectionCall<{ status?: unknown }>("/api/agent/contacts/invite", { email }, CONNECTION_FAILURES.invite);
  const status = data?.status;
  return status === "already_invited" || status === "requested" ? status : "invited";
}

/** What the user is told about an invite, by what the service did with it. */
export function inviteResultText(status: InviteStatus, email: string): string {
  switch (status) {
    case "invited":
      return `Invite sent to ${email}.`;
    case "already_invited":
      return `${email} was already invited today.`;
    case "requested":
      return `Request sent to ${email}.`;
  }
}

/** Accepts the invite of `token`, or every invite waiting for the user's address; the names connected. */
export async function acceptInvites(token?: string): Promise<string[]> {
  const data = await connectionCall<{ connected?: unknown }>(
    "/api/agent/contacts/invite/accept",
    token ? { token } : {},
    CONNECTION_FAILURES.acceptInvites,
  );
  const people = Array.isArray(data?.connected) ? (data.connected as Array<{ name?: unknown } | null>) : [];
  return people.map((person) => (typeof person?.name === "string" && person.name.trim() ? person.name.trim() : "someone"));
}

export const connectedText = (names: readonly string[]): string => `You're connected with ${names.join(", ")}.`;

export const NOTE_LIMIT = 500;

/** What a request sends besides its address: the alias from "how you know them" and the note. */
export function requestFields(relationship: string, intro: string): { alias?: string; note?: string } {
  const alias = relationship.replace(/^\s*my /i, "").trim();
  let note = intro.trim().slice(0, NOTE_LIMIT);
  if (note === "" && alias !== "") note = `You are my ${alias}.`;
  return { ...(alias ? { alias } : {}), ...(note ? { note } : {}) };
}

export type RequestOutcome = "sent" | "not_on_velto";

/** Asks `to` (an address or an account id) to connect; "not_on_velto" when nobody has that address. */
export async function requestConnection(to: string, relationship: string, intro: string): Promise<RequestOutcome> {
  try {
    await connectionCall("/api/agent/contacts", { to, ...requestFields(relationship, intro) }, CONNECTION_FAILURES.request);
    return "sent";
  } catch (error) {
    if (error instanceof ContactActionError && error.status === 404) return "not_on_velto";
    throw error;
  }
}

export async function acceptRequest(fromUserId: string): Promise<void> {
  await connectionCall("/api/agent/contacts/accept", { from: fromUserId }, CONNECTION_FAILURES.accept);
}

export async function declineRequest(fromUserId: string): Promise<void> {
  await connectionCall("/api/agent/contacts/decline", { from: fromUserId }, CONNECTION_FAILURES.decline);
}

export async function blockRequester(fromUserId: string): Promise<void> {
  await connectionCall("/api/agent/contacts/block", { from: fromUserId }, CONNECTION_FAILURES.block);
}
