// What a story test needs from the service besides the interface: the access token of an
// account, a Vault note to reference, the stored thread to count messages in, and the fixed
// ports the built interface calls.
import { createServer } from "node:net";
import { signInForBearer, type Account } from "./account";
import type { Service } from "./service";

/** The built interface calls the service at these ports (the local build's endpoints). */
export const BUILT_API_PORT = 8686;
export const BUILT_WEB_PORT = 8687;

export interface StoredMessage {
  role: "user" | "assistant";
  content: string;
}

/** Fails with a clear sentence when something else already listens on `port`. */
export async function requirePortFree(port: number): Promise<void> {
  await new Promise<void>((resolve, reject) => {
    const probe = createServer();
    probe.once("error", (error: NodeJS.ErrnoException) =>
      reject(
        new Error(
          `port ${port} on 127.0.0.1 is taken (${error.code}): the built interface calls the service there, ` +
            `so this test needs it free. Stop whatever listens on ${port} and run again.`,
        ),
      ),
    );
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolve()));
  });
}

/** The access token the agent and Vault routes take, got the way the interface gets it. */
export async function accessToken(service: Service, account: Account): Promise<string> {
  const bearer = await signInForBearer(service, account);
  const reply = await fetch(`${service.api}/api/auth/vault-token`, { headers: { Authorization: `Bearer ${bearer}` } });
  if (!reply.ok) throw new Error(`the vault token answered ${reply.status}: ${await reply.text()}`);
  return ((await reply.json()) as { token: string }).token;
}

export async function seedVaultNote(service: Service, token: string, name: string, text: string): Promise<string> {
  const reply = await fetch(`${service.api}/v1/vault/items`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify({ name, kind: "note", payload: [...Buffer.from(text)] }),
  });
  if (!reply.ok) throw new Error(`storing the note answered ${reply.status}: ${await reply.text()}`);
  return ((await reply.json()) as { data: { id: string } }).data.id;
}

/** The thread as the service stored it, oldest first. */
export async function storedThread(service: Service, token: string, thread: string): Promise<StoredMessage[]> {
  const reply = await fetch(`${service.api}/api/agent/api/sessions/${encodeURIComponent(thread)}/messages?per_page=500`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  if (!reply.ok) throw new Error(`the thread ${thread} answered ${reply.status}: ${await reply.text()}`);
  return ((await reply.json()) as { messages: StoredMessage[] }).messages;
}

/** The stored threads' ids, newest activity first. */
export async function storedThreadIds(service: Service, token: string): Promise<string[]> {
  const reply = await fetch(`${service.api}/api/agent/api/sessions?per_page=100`, { headers: { Authorization: `Bearer ${token}` } });
  if (!reply.ok) throw new Error(`the thread list answered ${reply.status}: ${await reply.text()}`);
  return ((await reply.json()) as { sessions: { session_id: string }[] }).sessions.map((session) => session.session_id);
}

/**
 * How many stored user messages say `text`. A message sent with attachments carries the
 * attachment block before its text, so the text is matched as the whole content or its end.
 */
export function userCopies(messages: readonly StoredMessage[], text: string): number {
  return messages.filter((message) => message.role === "user" && (message.content === text || message.content.endsWith(`\n\n${text}`))).length;
}
