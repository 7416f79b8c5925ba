// The interface's layers, and a scan of every module's imports against them. Imports only
// point down: a folder may use its own modules and the layers below it, and one subsystem may
// use another only along an edge listed here, so that a new dependency between subsystems is a
// decision someone writes down rather than an accident.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

/** Lowest first. */
const LAYERS: ReadonlyArray<{ layer: string; folders: readonly string[] }> = [
  { layer: "ui", folders: ["ui"] },
  { layer: "platform", folders: ["platform"] },
  { layer: "subsystems", folders: ["account", "navigation", "telemetry", "vault", "people", "chat", "settings", "tasks", "automations"] },
  { layer: "app", folders: ["app"] },
];

/** Which other subsystems each subsystem may import. */
const SUBSYSTEM_EDGES: Readonly<Record<string, readonly string[]>> = {
  account: ["telemetry"],
  navigation: [],
  telemetry: [],
  vault: ["account", "navigation", "telemetry"],
  people: ["account", "navigation", "telemetry"],
  chat: ["account", "navigation", "telemetry", "vault", "people"],
  settings: ["account", "navigation", "telemetry"],
  tasks: ["account", "navigation", "telemetry", "vault", "people"],
  automations: ["account", "navigation", "telemetry", "vault", "chat"],
};

/** Folders of build-time code (the Vite configuration's helpers); no layer may import them. */
const BUILD_FOLDERS = ["bundling"];

const rankOf = new Map(LAYERS.flatMap(({ folders }, rank) => folders.map((folder) => [folder, rank] as const)));
const SUBSYSTEMS_RANK = LAYERS.findIndex(({ layer }) => layer === "subsystems");

/**
 * Whether code in folder `from` may import from folder `to` (top-level folders under web/; a
 * file at the root such as main.tsx is its own "folder"). The start files at the root sit above
 * every layer: they may import anything, and nothing layered may import them.
 */
function mayImport(from: string, to: string): boolean {
  const fromRank = rankOf.get(from);
  if (fromRank === undefined || from === to) return true;
  const toRank = rankOf.get(to);
  if (toRank === undefined) return false;
  if (fromRank === SUBSYSTEMS_RANK && toRank === SUBSYSTEMS_RANK) return SUBSYSTEM_EDGES[from]?.includes(to) ?? false;
  return toRank < fromRank;
}

const webRoot = dirname(fileURLToPath(import.meta.url));

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    if (entry.name === "node_modules" || entry.name === "dist") return [];
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

// Static imports and re-exports, side-effect imports, import() and import types, and the
// modules a test mocks (mocking a module is depending on it).
const IMPORT = /\bfrom\s*["']([^"']+)["']|\bimport\s*\(?\s*["']([^"']+)["']|\bvi\.(?:mock|doMock|importActual)\(\s*["']([^"']+)["']/g;

function relativeImports(source: string): string[] {
  return [...source.matchAll(IMPORT)].map((match) => match[1] ?? match[2] ?? match[3]).filter((path) => path.startsWith("."));
}

const folderOf = (path: string) => relative(webRoot, path).split(sep)[0];

function upwardImports(): string[] {
  const found: string[] = [];
  for (const file of sourceFiles(webRoot)) {
    const from = folderOf(file);
    for (const path of relativeImports(readFileSync(file, "utf8"))) {
      const to = folderOf(resolve(dirname(file), path));
      if (!mayImport(from, to)) found.push(`${relative(webRoot, file)} imports "${path}" (${from} may not use ${to})`);
    }
  }
  return found;
}

describe("the layer rule", () => {
  it.each([
    ["app", "chat", true],
    ["chat", "app", false],
    ["chat", "platform", true],
    ["platform", "chat", false],
    ["ui", "platform", false],
    ["platform", "ui", true],
    ["chat", "vault", true],
    ["vault", "chat", false],
    ["telemetry", "account", false],
    ["chat", "main.tsx", false],
    ["vault", "bundling", false],
    ["main.tsx", "app", true],
  ])("%s may use %s: %s", (from, to, allowed) => {
    expect(mayImport(from, to)).toBe(allowed);
  });

  it("places every folder of code in a layer or among the build folders", () => {
    const folders = readdirSync(webRoot, { withFileTypes: true })
      .filter((entry) => entry.isDirectory() && !["node_modules", "dist"].includes(entry.name))
      .map((entry) => entry.name);
    const placed = new Set([...rankOf.keys(), ...BUILD_FOLDERS]);
    expect(folders.filter((folder) => !placed.has(folder))).toEqual([]);
    expect(Object.keys(SUBSYSTEM_EDGES).sort()).toEqual([...LAYERS[SUBSYSTEMS_RANK].folders].sort());
  });
});

describe("the interface's modules", () => {
  it("import only along the layers", () => {
    expect(upwardImports()).toEqual([]);
  });
});
