// Every native command called the way the interface calls it, from the page through
// window.__VELTO__.invoke, with its effect checked on disk, in the log or at the opener.
import { existsSync, readdirSync, readFileSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, test } from "vitest";
import { launchShell, type Shell } from "../support/shell";

let shell: Shell;
let vault: string;
let logFile: string;
beforeAll(async () => {
  shell = await launchShell();
  vault = join(shell.home, ".velto", "vault");
  logFile = join(shell.logDir, "velto-debug.log");
});
afterAll(async () => {
  await shell?.close();
});

async function expectValue<T>(command: string, args?: unknown): Promise<T> {
  const outcome = await shell.invoke<T>(command, args);
  if (!outcome.ok) throw new Error(`${command} was rejected: ${outcome.error}`);
  return outcome.value as T;
}

const REFUSED_TYPE = "This file type can't be opened from Velto. Download it and open it yourself.";

describe("application and platform", () => {
  test("identity", async () => {
    expect(await expectValue("app_name")).toBe("Velto");
    expect(await expectValue("app_version")).toBe("0.8.3");
    expect(await expectValue("app_identifier")).toBe("com.velto");
  });

  test("os_info describes this machine", async () => {
    const info = await expectValue<Record<string, unknown>>("os_info");
    expect(info).toMatchObject({ platform: "linux", osType: "linux", family: "unix", exeExtension: "" });
    expect(info.arch).toBe(process.arch === "x64" ? "x86_64" : process.arch === "arm64" ? "aarch64" : process.arch);
    expect(info.version).toEqual(expect.any(String));
    expect(String(info.version).length).toBeGreaterThan(0);
  });

  test.each([
    ["dark", "applying window theme: dark"],
    ["light", "applying window theme: light"],
  ])("window_set_theme %s logs the theme it applies", async (theme, line) => {
    const since = shell.log().length;
    await expectValue("window_set_theme", { theme });
    await shell.waitForLog(line, since);
    expect(await expectValue("window_theme")).toBe(theme);
  });

  test("window_set_theme with no theme goes back to the system's", async () => {
    const since = shell.log().length;
    await expectValue("window_set_theme", { theme: null });
    const line = await shell.waitForLog("applying window theme:", since);
    expect(line).not.toMatch(/applying window theme: (dark|light)\b/);
  });
});

describe("opener, log and events", () => {
  test.each(["https://example.com/velto-e2e/opener?x=1", "mailto:help@example.com", "tel:+15550199"])(
    "opener_open_url hands %s to the system opener",
    async (url) => {
      await expectValue("opener_open_url", { url });
      await shell.opener.waitForEntry(url, (entry) => entry === url);
    },
  );

  test.each(["file:///etc/passwd", "javascript:alert(1)", "velto://app/index.html", "ftp://example.com/x", "smb://host/share"])(
    "opener_open_url refuses %s",
    async (url) => {
      const before = shell.opener.entries().length;
      const outcome = await shell.invoke("opener_open_url", { url });
      expect(outcome).toEqual({ ok: false, error: "Velto can only open web, e-mail and phone links." });
      expect(shell.opener.entries()).toHaveLength(before);
    },
  );

  test("opener_reveal_item_in_dir shows the file's folder", async () => {
    const path = await expectValue<string>("open_vault_item_in_app", { itemId: "reveal-me", name: "shown.txt", bytes: [120] });
    await expectValue("opener_reveal_item_in_dir", { path });
    await shell.opener.waitForEntry("the file's folder", (entry) => entry.replace(/\/$/, "") === join(vault, "reveal-me"));
  });

  test("log_write writes a record at the level asked for", async () => {
    const since = shell.log().length;
    await expectValue("log_write", { level: "warn", message: "written from the page" });
    expect(await shell.waitForLog("written from the page", since)).toBe("WARN velto_app_lib: written from the page");
    const refused = await shell.invoke("log_write", { level: "loud", message: "x" });
    expect(refused.ok).toBe(false);
    expect(refused.error).toContain("level");
  });

  test("an emitted event reaches the page's listeners", async () => {
    const received = await shell.driver.evaluate(`
      const got = new Promise((resolve) => window.__VELTO__.listen("e2e-ping", (message) => resolve(message)));
      await window.__VELTO__.emit("e2e-ping", { n: 1, text: "hello" });
      return await got;`);
    expect(received).toEqual({ event: "e2e-ping", payload: { n: 1, text: "hello" } });
  });
});

describe("open_vault_item_in_app", () => {
  beforeEach(() => rmSync(vault, { recursive: true, force: true }));

  const pdf = Array.from(Buffer.from("%PDF-1.4\n% velto e2e\n"));

  test.each([
    { form: "a Uint8Array", typed: true },
    { form: "an array of byte values", typed: false },
  ])("writes the bytes sent as $form and hands the file to the opener", async ({ typed }) => {
    const itemId = typed ? "01J0TYPEDARRAY0000000000000" : "01J0PLAINARRAY0000000000000";
    const path = await shell.driver.evaluate<string>(
      `const [itemId, bytes, typed] = args;
       return window.__VELTO__.invoke("open_vault_item_in_app", {
         itemId, name: "Report.PDF", bytes: typed ? new Uint8Array(bytes) : bytes });`,
      itemId,
      pdf,
      typed,
    );
    expect(path).toBe(join(vault, itemId, "Report.PDF"));
    expect(Array.from(readFileSync(path))).toEqual(pdf);
    await shell.opener.waitForEntry(path, (entry) => entry === path);
  });

  test("a hostile item id and name stay inside the vault folder", async () => {
    const path = await expectValue<string>("open_vault_item_in_app", {
      itemId: "../../etc",
      name: "../notes/../../passwd.txt",
      bytes: [104, 105],
    });
    expect(path).toBe(join(vault, "_.._etc", "_notes_.._.._passwd.txt"));
    expect(readFileSync(path, "utf8")).toBe("hi");
  });

  test("a second open of the same item overwrites the earlier file", async () => {
    const args = { itemId: "same", name: "a.txt" };
    await expectValue("open_vault_item_in_app", { ...args, bytes: [49, 50, 51, 52] });
    const path = await expectValue<string>("open_vault_item_in_app", { ...args, bytes: [57] });
    expect(readFileSync(path, "utf8")).toBe("9");
  });
});

describe("debug log", () => {
  beforeEach(async () => {
    await expectValue("clear_debug_log_files");
  });

  test("path, append, read and clear work on the file in the log folder", async () => {
    expect(await expectValue("debug_log_file_path")).toBe(logFile);

    await expectValue("append_debug_log_lines", { lines: ['{"n":1}', "second", "third ✓"] });
    expect(readFileSync(logFile, "utf8")).toBe('{"n":1}\nsecond\nthird ✓\n');
    expect(await expectValue("read_debug_log_tail", { maxLines: 2 })).toEqual(["second", "third ✓"]);
    expect(await expectValue("read_debug_log_tail", { maxLines: 0 })).toEqual(["third ✓"]);
    expect(await expectValue("read_debug_log_tail", { maxLines: 10_000 })).toEqual(['{"n":1}', "second", "third ✓"]);

    await expectValue("clear_debug_log_files");
    expect(existsSync(logFile)).toBe(false);
    expect(await expectValue("read_debug_log_tail", { maxLines: 5 })).toEqual([]);
  });

  test("appending to a full file rotates it and reading spans the archives", async () => {
    mkdirSync(shell.logDir, { recursive: true });
    const old = `${"x".repeat(99)}\n`.repeat(6_000); // 600,000 bytes, past the 512 KiB limit
    writeFileSync(logFile, old);
    await expectValue("append_debug_log_lines", { lines: ["fresh"] });
    expect(readFileSync(logFile, "utf8")).toBe("fresh\n");
    expect(readFileSync(`${logFile}.1`, "utf8")).toBe(old);
    const tail = await expectValue<string[]>("read_debug_log_tail", { maxLines: 3 });
    expect(tail).toEqual(["x".repeat(99), "x".repeat(99), "fresh"]);
  });
});

describe("bad input is refused with a text that names the problem, and nothing is written", () => {
  beforeEach(async () => {
    rmSync(vault, { recursive: true, force: true });
    await expectValue("clear_debug_log_files");
  });

  test.each([
    { call: "an unknown command", command: "format_disk", args: {}, names: "format_disk" },
    { call: "open without bytes", command: "open_vault_item_in_app", args: { itemId: "a", name: "a.pdf" }, names: "bytes" },
    { call: "open with text for bytes", command: "open_vault_item_in_app", args: { itemId: "a", name: "a.pdf", bytes: "%PDF" }, names: "bytes" },
    { call: "open with a byte over 255", command: "open_vault_item_in_app", args: { itemId: "a", name: "a.pdf", bytes: [1, 256] }, names: "bytes" },
    { call: "open with a numeric name", command: "open_vault_item_in_app", args: { itemId: "a", name: 7, bytes: [1] }, names: "name" },
    { call: "read without maxLines", command: "read_debug_log_tail", args: {}, names: "maxLines" },
    { call: "read with a negative maxLines", command: "read_debug_log_tail", args: { maxLines: -1 }, names: "maxLines" },
    { call: "read with text for maxLines", command: "read_debug_log_tail", args: { maxLines: "ten" }, names: "maxLines" },
    { call: "append with a text for lines", command: "append_debug_log_lines", args: { lines: "one" }, names: "lines" },
    { call: "append with a number among lines", command: "append_debug_log_lines", args: { lines: ["one", 2] }, names: "lines" },
  ])("$call", async ({ command, args, names }) => {
    const outcome = await shell.invoke(command, args);
    expect(outcome.ok).toBe(false);
    expect(outcome.error).toContain(names);
    expect(existsSync(vault)).toBe(false);
    expect(existsSync(logFile)).toBe(false);
  });

  test.each(["report.exe", "archive.tar.gz", "notes", ".pdf", "run.sh"])(
    "the file type of %s is refused before anything touches the disk",
    async (name) => {
      const outcome = await shell.invoke("open_vault_item_in_app", { itemId: "refused", name, bytes: [1, 2, 3] });
      expect(outcome).toEqual({ ok: false, error: REFUSED_TYPE });
      expect(existsSync(vault) ? readdirSync(vault) : []).toEqual([]);
    },
  );
});
