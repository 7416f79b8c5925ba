// A desktop whose default handler for web links, mail, phone and the document types is a
// recording script. The shell hands URLs and files to the system opener (GIO); pointing
// XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_DATA_DIRS at this folder makes GIO pick the
// recorder, so a test sees exactly what would have reached the user's browser or viewer.
import { spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { waitFor } from "./wait";

const HANDLED_TYPES = [
  "x-scheme-handler/https",
  "x-scheme-handler/http",
  "x-scheme-handler/mailto",
  "x-scheme-handler/tel",
  "application/pdf",
  "text/plain",
  "text/markdown",
  "text/csv",
  "application/json",
  "application/rtf",
  "image/png",
  "image/jpeg",
  "image/gif",
  "image/webp",
  "image/heif",
  "audio/mpeg",
  "audio/x-wav",
  "video/mp4",
  "video/quicktime",
  "application/msword",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  "application/vnd.ms-excel",
  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  "application/vnd.oasis.opendocument.text",
  // Revealing a file falls back to opening its folder when no file manager answers on D-Bus.
  "inode/directory",
];

export interface RecordingOpener {
  /** Environment variables that make GIO use the recorder. */
  env: Record<string, string>;
  /** Everything handed to the opener so far, one entry per URL or file, local files as paths. */
  entries(): string[];
  /** Waits until an entry satisfying `match` has been recorded and returns it. */
  waitForEntry(what: string, match: (entry: string) => boolean, timeoutMs?: number): Promise<string>;
}

export function installRecordingOpener(root: string): RecordingOpener {
  const dataHome = join(root, "data");
  const configHome = join(root, "config");
  const applications = join(dataHome, "applications");
  const record = join(root, "opened.txt");
  const script = join(root, "bin", "velto-recorder");
  for (const dir of [applications, configHome, join(root, "bin")]) mkdirSync(dir, { recursive: true });

  writeFileSync(script, `#!/bin/sh\nfor arg in "$@"; do printf '%s\\n' "$arg" >> '${record}'; done\n`);
  chmodSync(script, 0o755);
  writeFileSync(
    join(applications, "velto-recorder.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Velto test recorder",
      `Exec=${script} %U`,
      "NoDisplay=true",
      `MimeType=${HANDLED_TYPES.join(";")};`,
      "",
    ].join("\n"),
  );
  const mimeapps = ["[Default Applications]", ...HANDLED_TYPES.map((type) => `${type}=velto-recorder.desktop`), ""].join("\n");
  writeFileSync(join(configHome, "mimeapps.list"), mimeapps);
  writeFileSync(join(applications, "mimeapps.list"), mimeapps);
  if (spawnSync("sh", ["-c", "command -v update-desktop-database"]).status === 0) {
    spawnSync("update-desktop-database", [applications]);
  }

  const entries = () =>
    existsSync(record)
      ? readFileSync(record, "utf8")
          .split("\n")
          .filter(Boolean)
          .map((entry) => (entry.startsWith("file://") ? fileURLToPath(entry) : entry))
      : [];

  return {
    env: {
      XDG_DATA_HOME: dataHome,
      XDG_CONFIG_HOME: configHome,
      XDG_DATA_DIRS: [dataHome, process.env.XDG_DATA_DIRS ?? "/usr/local/share:/usr/share"].join(":"),
    },
    entries,
    waitForEntry: (what, match, timeoutMs = 10_000) =>
      waitFor(`the system opener to receive ${what}`, () => entries().find(match), {
        timeoutMs,
        lastSeen: () => JSON.stringify(entries()),
      }),
  };
}
