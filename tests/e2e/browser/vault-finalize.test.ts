// Finalize answering 409 "upload finalize in progress": the service holds each finalize for
// 3 s (a --dev setting), a first finalize is started and left running, and the layer's own
// finalize waits it out with its retry schedule and gets the stored item.
import { describe, expect, test } from "vitest";
import { vaultSuite } from "./vaultPage";

const suite = vaultSuite(["--finalize-delay-ms", "3000"]);

describe("finalize retry", () => {
  test("a finalize already running is waited out and the upload completes", async () => {
    const finalizeReplies: number[] = [];
    suite.page.on("response", (response) => {
      if (response.url().endsWith("/finalize") && response.request().method() === "POST") finalizeReplies.push(response.status());
    });
    const outcome = await suite.page.evaluate(async () => {
      const { vault } = window;
      const file = vault.patternedFile("held.bin", 1_500_000, 9);
      const session = await vault.createUploadSession(vault.sessionRequestFor(file, await vault.sha256Hex(file)));
      for (let index = 0; index < session.total_chunks; index++) {
        await vault.sendChunk(session.id, index, file.slice(index * session.chunk_size, (index + 1) * session.chunk_size));
      }
      // Another finalize of the same session starts first and is left to run.
      const earlier = vault.finalizeUpload(session.id);
      await new Promise((resolve) => setTimeout(resolve, 300));
      const [result] = await vault.uploadFiles([{ id: "held", file, sessionId: session.id }]);
      const earlierItem = await earlier;
      const item = "item" in result ? result.item : undefined;
      return { itemId: item?.id, earlierId: earlierItem?.id };
    });
    expect(outcome.itemId).toEqual(expect.any(String));
    // The repeated finalize hands back the item the first one stored.
    expect(outcome.itemId).toBe(outcome.earlierId);
    // The layer's finalize met the running one at least once, then got the item: the earlier
    // finalize's reply and the layer's last one are the only successes.
    expect(finalizeReplies.filter((status) => status === 409).length).toBeGreaterThanOrEqual(1);
    expect(finalizeReplies.filter((status) => status < 300)).toHaveLength(2);
    expect(finalizeReplies.every((status) => status === 409 || status < 300)).toBe(true);
  });
});
