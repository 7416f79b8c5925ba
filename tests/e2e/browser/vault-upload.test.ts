// The Vault's resumable upload in Chromium against the real service: files of several chunks
// stored and read back byte for byte, a broken-off upload resumed, a cancelled one gone from
// the service, and identical files in one batch stored once.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { vaultSuite } from "./vaultPage";

const MIB = 1 << 20;

const suite = vaultSuite();

/** Chunk indexes the page POSTs from now on, per upload session. */
function recordChunks(target: Page): { sent: () => string[] } {
  const sent: string[] = [];
  target.on("request", (request) => {
    const match = /\/uploads\/([^/]+)\/chunks\/(\d+)$/.exec(new URL(request.url()).pathname);
    if (match && request.method() === "POST") sent.push(`${match[1]}:${match[2]}`);
  });
  return { sent: () => [...sent] };
}

describe("uploading to the Vault", () => {
  test("a file of several chunks is stored whole and reads back byte for byte", async () => {
    const chunks = recordChunks(suite.page);
    const outcome = await suite.page.evaluate(async (size) => {
      const { vault } = window;
      const file = vault.patternedFile("several-chunks.bin", size, 7);
      const [result] = await vault.uploadFiles([{ id: "entry-1", file }]);
      const item = "item" in result ? result.item! : null;
      const back = await vault.readItemContent(item!.id);
      const listed = await vault.loadAllItems();
      return {
        item,
        sameBytes: (await vault.sha256Hex(back)) === (await vault.sha256Hex(file)),
        size: back.size,
        listed: listed.items.find((view) => view.id === item!.id),
      };
    }, 3 * MIB + 123);
    expect(outcome.item).toMatchObject({ name: "several-chunks.bin", kind: "file", id: expect.stringMatching(/^[0-9A-HJKMNP-TV-Z]{26}$/) });
    expect(outcome.size).toBe(3 * MIB + 123);
    expect(outcome.sameBytes).toBe(true);
    expect(outcome.listed).toMatchObject({ title: "several-chunks.bin", kind: "file" });
    expect(chunks.sent().map((sent) => sent.split(":")[1])).toEqual(["0", "1", "2", "3"]);
  });

  test("an upload broken off after two chunks resumes and sends only the missing ones", async () => {
    let allowed = 2;
    const breakAfterTwo = /\/chunks\/\d+$/;
    await suite.page.route(breakAfterTwo, (route) => (allowed-- > 0 ? route.continue() : route.abort("connectionreset")));
    const first = await suite.page.evaluate(async (size) => {
      const { vault } = window;
      vault.files.resume = vault.patternedFile("resumed.bin", size, 11);
      let sessionId: string | undefined;
      try {
        await vault.uploadFiles([{ id: "entry-r", file: vault.files.resume }], {
          onProgress: (_id, update) => (sessionId = update.sessionId ?? sessionId),
        });
        return { sessionId, error: null };
      } catch (error) {
        return { sessionId, error: (error as Error).message };
      }
    }, 4 * MIB + 5);
    await suite.page.unroute(breakAfterTwo);
    expect(first.error).toBe("Cannot reach your saved items. Check your connection and try again.");
    expect(first.sessionId).toEqual(expect.any(String));

    const chunks = recordChunks(suite.page);
    const second = await suite.page.evaluate(async (sessionId) => {
      const { vault } = window;
      const before = await vault.readUploadSession(sessionId);
      const [result] = await vault.uploadFiles([{ id: "entry-r", file: vault.files.resume, sessionId }]);
      const item = "item" in result ? result.item! : null;
      const back = await vault.readItemContent(item!.id);
      return {
        receivedBefore: before?.chunks_received,
        sameBytes: (await vault.sha256Hex(back)) === (await vault.sha256Hex(vault.files.resume)),
      };
    }, first.sessionId!);
    expect(second.receivedBefore).toEqual([0, 1]);
    expect(chunks.sent()).toEqual([2, 3, 4].map((index) => `${first.sessionId}:${index}`));
    expect(second.sameBytes).toBe(true);
  });

  test("a cancelled upload deletes its session", async () => {
    const outcome = await suite.page.evaluate(async (size) => {
      const { vault } = window;
      const controller = new AbortController();
      let sessionId = "";
      let error = "";
      try {
        await vault.uploadFiles([{ id: "entry-c", file: vault.patternedFile("cancelled.bin", size, 3) }], {
          signal: controller.signal,
          onProgress: (_id, update) => {
            sessionId = update.sessionId ?? sessionId;
            if ((update.chunksReceived ?? 0) >= 1) controller.abort();
          },
        });
      } catch (caught) {
        error = (caught as Error).message;
      }
      const after = await vault.readUploadSession(sessionId).then(
        () => "still there",
        (caught: { status?: number }) => caught.status,
      );
      const names = (await vault.loadAllItems()).items.map((view) => view.title);
      return { error, after, stored: names.includes("cancelled.bin") };
    }, 3 * MIB);
    expect(outcome).toEqual({ error: "Upload cancelled.", after: 404, stored: false });
  });

  test("identical files in one batch are sent once, the copy reported complete", async () => {
    const batches: unknown[] = [];
    suite.page.on("request", (request) => {
      if (new URL(request.url()).pathname === "/v1/vault/uploads/batch" && request.method() === "POST") batches.push(request.postDataJSON());
    });
    const outcome = await suite.page.evaluate(async () => {
      const { vault } = window;
      const phases: Record<string, string[]> = {};
      const outcomes = await vault.uploadFiles(
        [
          { id: "one", file: vault.patternedFile("twin-a.bin", 200_000, 5) },
          { id: "two", file: vault.patternedFile("twin-b.bin", 200_000, 5) },
          { id: "three", file: vault.patternedFile("other.bin", 200_000, 6) },
        ],
        { onProgress: (id, update) => (phases[id] ??= []).push(`${update.phase} ${update.progress}`) },
      );
      const names = (await vault.loadAllItems()).items.map((view) => view.title);
      return { outcomes, phases, names };
    });
    expect(batches).toHaveLength(1);
    expect((batches[0] as { files: { file_name: string }[] }).files.map((file) => file.file_name)).toEqual(["twin-a.bin", "other.bin"]);
    expect(outcome.outcomes[1]).toEqual({ entryId: "two", duplicateOf: "one" });
    expect(outcome.phases.two).toEqual(["complete 100"]);
    expect(outcome.names).toEqual(expect.arrayContaining(["twin-a.bin", "other.bin"]));
    expect(outcome.names).not.toContain("twin-b.bin");
  });
});
