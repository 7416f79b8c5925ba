// Runs the real local service for one test file: free ports, a temporary data folder,
// --dev for the mailbox and the fault controls, and the built interface on the web port.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { requireProgram, serviceBinary, webDist } from "./paths";
import { sleep, waitFor } from "./wait";

export type FaultKind = "unauthorized_once" | "auth_unavailable" | "confirmation_required" | "delay" | "drop";

export interface Fault {
  path: string;
  method?: string;
  kind: FaultKind;
  retry_after?: number;
  times?: number;
  delay_ms?: number;
}

export interface Service {
  /** Base URL of the service roles (/api/auth, /api/agent, /v1, /health). */
  api: string;
  /** Origin that serves the built interface. */
  web: string;
  /** Everything the service printed so far (one line per request, mail lines). */
  output(): string;
  injectFault(fault: Fault): Promise<void>;
  clearFaults(): Promise<void>;
  /** The mails sent to `to` so far, oldest first, as the dev mailbox returns them. */
  mailbox(to: string): Promise<Mail[]>;
  stop(): Promise<void>;
}

export interface Mail {
  to: string;
  subject: string;
  text: string;
  link: string | null;
  code: string | null;
  sent_at: string;
}

const LISTENING = /^velto-service listening api=(\S+) web=(\S+)/;

/**
 * `settings`: more flags for this run, such as a short code lifetime (`--otp-ttl-seconds 2`).
 * `port`: the API port to bind instead of a free one (the shell's build calls 127.0.0.1:8686).
 * `webPort`: likewise for the web port, for flows whose redirects name the built web origin.
 * `dataDir`: a data folder to use and keep (a restart on the same ports and data continues the
 * same accounts and threads); the caller removes it.
 */
export async function startService(
  settings: string[] = [],
  { port = 0, webPort = 0, dataDir }: { port?: number; webPort?: number; dataDir?: string } = {},
): Promise<Service> {
  requireProgram(serviceBinary, "The Velto service");
  const data = dataDir ?? mkdtempSync(join(tmpdir(), "velto-service-"));
  const child: ChildProcess = spawn(
    serviceBinary,
    ["--dev", "--port", String(port), "--web-port", String(webPort), "--data", data, "--web-root", webDist, ...settings],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let output = "";
  child.stderr!.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const stopped = new Promise<void>((done) => child.once("exit", () => done()));
  // Should the test process end without stopping the service, the service must not outlive it.
  const stopOnExit = () => child.kill("SIGKILL");
  process.once("exit", stopOnExit);
  void stopped.then(() => process.off("exit", stopOnExit));

  const addresses = await new Promise<{ api: string; web: string }>((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => reject(new Error(`the service did not say where it listens within 10 s:\n${output}`)), 10_000);
    lines.once("line", (line) => {
      clearTimeout(timer);
      const match = LISTENING.exec(line);
      if (match) resolve({ api: match[1], web: match[2] });
      else reject(new Error(`unexpected first line from the service: ${line}\n${output}`));
      // Keep reading so the service never blocks on a full pipe.
      lines.on("line", (next) => (output += next + "\n"));
    });
    child.once("exit", (code) => reject(new Error(`the service exited with ${code} before listening:\n${output}`)));
  }).catch(async (error) => {
    child.kill("SIGKILL");
    await stopped;
    if (!dataDir) rmSync(data, { recursive: true, force: true });
    throw error;
  });

  await waitFor("the service to answer /health", async () => (await fetch(`${addresses.api}/health`)).ok, {
    timeoutMs: 10_000,
    lastSeen: () => output.slice(-1_000),
  });

  const control = async (method: string, path: string, body?: unknown) => {
    const response = await fetch(addresses.api + path, {
      method,
      headers: body === undefined ? undefined : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}: ${await response.text()}`);
    return response.status === 204 ? undefined : response.json();
  };

  return {
    ...addresses,
    output: () => output,
    injectFault: async (fault) => void (await control("POST", "/dev/faults", fault)),
    clearFaults: async () => void (await control("DELETE", "/dev/faults")),
    mailbox: async (to) => unwrapMails(await control("GET", `/dev/mailbox?to=${encodeURIComponent(to)}`)),
    stop: async () => {
      child.kill("SIGTERM");
      await Promise.race([stopped, sleep(5_000)]);
      if (child.exitCode === null && child.signalCode === null) {
        child.kill("SIGKILL");
        await stopped;
      }
      if (!dataDir) rmSync(data, { recursive: true, force: true });
    },
  };
}

function unwrapMails(reply: unknown): Mail[] {
  const envelope = reply as { success?: boolean; data?: unknown } | undefined;
  if (envelope?.success && Array.isArray(envelope.data)) return envelope.data as Mail[];
  throw new Error(`the dev mailbox answered in an unexpected form: ${JSON.stringify(reply).slice(0, 300)}`);
}
