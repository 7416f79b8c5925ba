import JSZip from "jszip";
import { deflateRawSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { DAMAGED_TEXT } from "./previewRefusal";
import { checkZip, readZipDirectory, tooLargeText, tooManyEntriesText, type ZipLimits } from "./zipGuard";

const LIMITS: ZipLimits = { maxEntries: 5, maxInflatedBytes: 64 * 1024 };

async function zipOf(files: Record<string, Uint8Array | string>): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [name, data] of Object.entries(files)) zip.file(name, data);
  return zip.generateAsync({ type: "uint8array", compression: "DEFLATE" });
}

/** The archive with the first entry's claimed unpacked size changed, in its local header and its directory record. */
function claimingSize(zip: Uint8Array, size: number): Uint8Array {
  const copy = zip.slice();
  const view = new DataView(copy.buffer);
  const end = copy.length - 22;
  const record = view.getUint32(end + 16, true);
  view.setUint32(record + 24, size, true);
  view.setUint32(view.getUint32(record + 42, true) + 22, size, true);
  return copy;
}

describe("checkZip", () => {
  it("lets an ordinary archive through, entries named as stored", async () => {
    const zip = await zipOf({ "a.xml": "<a/>".repeat(100), "b/c.txt": "words" });
    await expect(checkZip(zip, LIMITS)).resolves.toBeUndefined();
    expect(readZipDirectory(zip, LIMITS).map((entry) => [entry.name, entry.inflatedSize])).toEqual([
      ["a.xml", 400],
      ["b/", 0],
      ["b/c.txt", 5],
    ]);
  });

  it.each([
    ["more entries than allowed", () => zipOf(Object.fromEntries(Array.from({ length: 6 }, (_, i) => [`f${i}`, "x"]))), tooManyEntriesText(LIMITS)],
    ["a bomb whose sizes are honest", () => zipOf({ "zeros.bin": new Uint8Array(65 * 1024) }), tooLargeText(LIMITS)],
    ["sizes claimed past the limit", async () => claimingSize(await zipOf({ "a.txt": "small" }), 0xfffffff0), tooLargeText(LIMITS)],
    ["an entry that unpacks to more than it claims", async () => claimingSize(await zipOf({ "zeros.bin": new Uint8Array(60 * 1024) }), 100), DAMAGED_TEXT],
    ["an archive cut off before its directory", async () => (await zipOf({ "a.txt": "some text ".repeat(50) })).slice(0, 60), DAMAGED_TEXT],
    ["bytes that are no archive at all", async () => new TextEncoder().encode("just a text file, long enough to search for an end record"), DAMAGED_TEXT],
  ])("refuses %s", async (_, make, reason) => {
    await expect(checkZip(await make(), LIMITS)).rejects.toThrow(reason);
  });

  it("refuses a deflated entry that is not deflate data", async () => {
    const zip = await zipOf({ "a.txt": "some text ".repeat(50) });
    const data = deflateRawSync(Buffer.from("some text ".repeat(50)));
    // Overwrite the entry's compressed bytes (just after its 30-byte header and 5-byte name) with noise.
    const broken = zip.slice();
    broken.fill(0xff, 35, 35 + data.length);
    await expect(checkZip(broken, LIMITS)).rejects.toThrow(DAMAGED_TEXT);
  });
});
