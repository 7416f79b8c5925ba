// Launches the real shell under WebKitWebDriver in a private home: HOME, the XDG folders
// (so ~/.velto/vault and the debug log land in a temporary folder) and a recording system
// opener. The shell's standard error (its log at debug level) is captured to a file.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, openSync, closeSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { requireProgram, shellBinary, webDriverBinary } from "./paths";
import { installRecordingOpener, type RecordingOpener } from "./recording-opener";
import { sleep, waitFor } from "./wait";
import { WebDriverSession } from "./webdriver";

export const APP_URL = "velto://app/";

export interface InvokeOutcome<T = unknown> {
  ok: boolean;
  value?: T;
  error?: string;
}

export interface Shell {
  driver: WebDriverSession;
  opener: RecordingOpener;
  /** The private folder holding HOME, the XDG folders and the log; `launchShell({ root })` runs in it again. */
  root: string;
  /** The shell's HOME: opened vault items go to <home>/.velto/vault. */
  home: string;
  /** The debug log folder, <XDG_DATA_HOME>/com.velto/logs. */
  logDir: string;
  /** Everything the shell (and the driver) wrote to standard error so far. */
  log(): string;
  /** Waits for a log line containing `text` that was written after `since` characters. */
  waitForLog(text: string, since?: number, timeoutMs?: number): Promise<string>;
  /** Calls a native command from the page through window.__VELTO__.invoke. */
  invoke<T = unknown>(command: string, args?: unknown): Promise<InvokeOutcome<T>>;
  /** Loads the application page again and waits until it is ready. */
  openApp(path?: string): Promise<void>;
  close(): Promise<void>;
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

function exited(child: ChildProcess): Promise<void> {
  return child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve()
    : new Promise((done) => child.once("exit", () => done()));
}

export interface LaunchOptions {
  /** The `root` of an earlier launch, kept with `keepFolder`: the web view's storage carries over. */
  root?: string;
  /** Leave the folder in place on close so that a later launch can reuse it; the caller removes it. */
  keepFolder?: boolean;
}

export async function launchShell({ root: reused, keepFolder = false }: LaunchOptions = {}): Promise<Shell> {
  requireProgram(shellBinary, "The Velto shell");
  requireProgram(webDriverBinary, "WebKitWebDriver (Debian package webkit2gtk-driver)");
  const root = reused ?? mkdtempSync(join(tmpdir(), "velto-shell-"));
  const removeFolder = () => {
    if (!keepFolder) rmSync(root, { recursive: true, force: true });
  };
  const home = join(root, "home");
  mkdirSync(home, { recursive: true });
  const opener = installRecordingOpener(root);
  const logFile = join(root, "shell.log");
  const logFd = openSync(logFile, "a");
  const port = await freePort();

  // The driver starts the shell as its own child, so the shell inherits this environment
  // and these standard streams.
  const driverProcess = spawn(webDriverBinary, [`--port=${port}`], {
    env: {
      ...process.env,
      HOME: home,
      ...opener.env,
      VELTO_LOG: "debug",
      // No session bus, hence no file manager: revealing a file opens its folder instead,
      // which the recording opener sees, and nothing on the host's own desktop reacts.
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(root, "no-session-bus")}`,
    },
    stdio: ["ignore", logFd, logFd],
  });
  closeSync(logFd);
  // Should the test process end without closing the shell, the driver must not outlive it.
  const stopDriverOnExit = () => driverProcess.kill("SIGKILL");
  process.once("exit", stopDriverOnExit);
  const log = () => readFileSync(logFile, "utf8");
  const driverUrl = `http://127.0.0.1:${port}`;

  let session: WebDriverSession;
  try {
    await waitFor("WebKitWebDriver to answer", async () => (await fetch(`${driverUrl}/status`)).ok, {
      timeoutMs: 10_000,
      lastSeen: log,
    });
    session = await WebDriverSession.create(driverUrl, {
      "webkitgtk:browserOptions": { binary: shellBinary, args: ["--automation"] },
    });
  } catch (error) {
    driverProcess.kill("SIGTERM");
    await exited(driverProcess);
    process.off("exit", stopDriverOnExit);
    const shellLog = log();
    removeFolder();
    throw new Error(`${(error as Error).message}\n--- shell log ---\n${shellLog}`);
  }

  const waitForLog = (text: string, since = 0, timeoutMs = 10_000) =>
    waitFor(`the shell to log "${text}"`, () => log().slice(since).split("\n").find((line) => line.includes(text)), {
      timeoutMs,
      lastSeen: () => log().slice(since).slice(-2_000),
    });

  const waitUntilReady = () =>
    waitFor(
      "the application page to be ready",
      async () =>
        (await session.execute<boolean>(
          "return document.readyState === 'complete' && location.href.startsWith('velto://app/') && !!window.__VELTO__",
        )) || undefined,
      { timeoutMs: 15_000 },
    );

  const shell: Shell = {
    driver: session,
    opener,
    root,
    home,
    logDir: join(opener.env.XDG_DATA_HOME, "com.velto", "logs"),
    log,
    waitForLog,
    invoke: async <T>(command: string, args?: unknown) => {
      const since = log().length;
      try {
        return await session.executeAsync<InvokeOutcome<T>>(
          `const [command, args, done] = arguments;
           const describe = (e) => (e instanceof Error ? e.message : typeof e === "string" ? e : JSON.stringify(e));
           Promise.resolve()
             .then(() => window.__VELTO__.invoke(command, args === null ? undefined : args))
             .then((value) => done({ ok: true, value: value === undefined ? null : value }), (e) => done({ ok: false, error: describe(e) }));`,
          command,
          args ?? null,
        );
      } catch (error) {
        // A call that never answers says nothing by itself; what the shell logged meanwhile does.
        throw new Error(`${command}: ${(error as Error).message}\n--- shell log since the call ---\n${log().slice(since).slice(-2_000)}`);
      }
    },
    openApp: async (path = "") => {
      await session.navigate(APP_URL + path);
      await waitUntilReady();
    },
    close: async () => {
      try {
        await session.delete();
      } catch {
        // The session may already be gone with the window; the driver is stopped below anyway.
      }
      driverProcess.kill("SIGTERM");
      await Promise.race([exited(driverProcess), sleep(5_000)]);
      if (driverProcess.exitCode === null) driverProcess.kill("SIGKILL");
      process.off("exit", stopDriverOnExit);
      removeFolder();
    },
  };
  try {
    await waitUntilReady();
  } catch (error) {
    const shellLog = log();
    await shell.close();
    throw new Error(`${(error as Error).message}\n--- shell log ---\n${shellLog}`);
  }
  return shell;
}
