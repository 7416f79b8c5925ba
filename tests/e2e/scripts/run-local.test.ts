// `make run`'s start script, run for real against stand-ins for the two programs it starts: a
// service that takes a moment before it listens, and a "window" that notes whether the
// service answered when it opened. The script may open the window only once GET /health answers.
import { spawnSync } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { requirePortFree } from "../support/agent-api";
import { repoRoot } from "../support/paths";

const PORT = 8686;
let root = "";
afterEach(() => rmSync(root, { recursive: true, force: true }));

function executable(path: string, text: string): void {
  writeFileSync(path, text);
  chmodSync(path, 0o755);
}

/** A copy of the script beside stand-ins; `service` is the stand-in service's bash body. */
function checkout(service: string): void {
  root = mkdtempSync(join(tmpdir(), "velto-run-local-"));
  mkdirSync(join(root, "scripts"));
  mkdirSync(join(root, "build"));
  copyFileSync(join(repoRoot, "scripts/run-local"), join(root, "scripts/run-local"));
  chmodSync(join(root, "scripts/run-local"), 0o755);
  executable(join(root, "build/velto-service"), `#!/usr/bin/env bash\n${service}\n`);
  // The window: records whether the service answered /health the moment it opened.
  executable(
    join(root, "build/velto"),
    `#!/usr/bin/env bash
if curl -fsS -o /dev/null "http://127.0.0.1:${PORT}/health"; then echo answered > "${root}/opened"; else echo silent > "${root}/opened"; fi
`,
  );
}

const HEALTH_SERVER = `exec python3 -c '
import http.server
class Health(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200 if self.path == "/health" else 404)
        self.end_headers()
    def log_message(self, *args): pass
http.server.HTTPServer(("127.0.0.1", ${PORT}), Health).serve_forever()
'`;

function runScript() {
  return spawnSync(join(root, "scripts/run-local"), [], {
    cwd: root,
    env: { ...process.env, DISPLAY: ":99", XDG_DATA_HOME: join(root, "data") },
    encoding: "utf8",
    timeout: 40_000,
  });
}

describe("scripts/run-local", () => {
  test("opens the window only once a slow service answers /health", async () => {
    await requirePortFree(PORT);
    checkout(`sleep 2\n${HEALTH_SERVER}`);
    const run = runScript();
    expect(run.status, run.stderr).toBe(0);
    expect(readFileSync(join(root, "opened"), "utf8").trim()).toBe("answered");
  });

  test("says so and opens nothing when the service stops while starting", async () => {
    await requirePortFree(PORT);
    checkout(`echo "port ${PORT} is taken" >&2\nexit 1`);
    const run = runScript();
    expect(run.status).toBe(1);
    expect(run.stderr).toContain("The Velto service stopped while starting");
    expect(existsSync(join(root, "opened"))).toBe(false);
  });
});
