// The SHA-256 of a file, read slice by slice. Reading a whole large file into one buffer
// before hashing is how a page runs out of memory; the incremental hasher never holds more
// than one slice.
import { createSHA256 } from "hash-wasm";

// A slice is hashed in one go on the page's only thread; 1 MiB keeps each step short enough
// that the page stays responsive while a large file is hashed.
const SLICE_BYTES = 1024 * 1024;

/** Lower-case hex digest of the blob's bytes. */
export async function sha256Hex(blob: Blob, sliceBytes: number = SLICE_BYTES): Promise<string> {
  const hasher = await createSHA256();
  hasher.init();
  for (let start = 0; start < blob.size; start += sliceBytes) {
    const slice = await blob.slice(start, Math.min(blob.size, start + sliceBytes)).arrayBuffer();
    hasher.update(new Uint8Array(slice));
  }
  return hasher.digest("hex");
}
