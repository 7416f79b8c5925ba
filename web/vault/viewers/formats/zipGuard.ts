// A zip archive (DOCX and XLSX files are zips) is checked before any library unpacks it, since
// a small file can unpack to gigabytes. The central directory says how many entries there are
// and how large each unpacks; too many, or too much in total, is refused outright. The sizes
// are the archive's own claims, so each entry is then inflated and counted, stopping as soon
// as it passes its claimed size: a file that lies is refused, and one that does not can only
// unpack to what was allowed.
import { DAMAGED_TEXT, PreviewRefusal } from "./previewRefusal";

export interface ZipLimits {
  maxEntries: number;
  maxInflatedBytes: number;
}

export const ZIP_LIMITS: ZipLimits = { maxEntries: 10_000, maxInflatedBytes: 256 * 1024 * 1024 };

export function tooManyEntriesText(limits: ZipLimits): string {
  return `It holds more than ${limits.maxEntries.toLocaleString("en-US")} parts, too many to show here.`;
}

export function tooLargeText(limits: ZipLimits): string {
  return `It would unpack to more than ${Math.round(limits.maxInflatedBytes / (1024 * 1024))} MB, too much to show here.`;
}

export interface ZipEntry {
  name: string;
  method: number;
  compressedSize: number;
  inflatedSize: number;
  localHeaderOffset: number;
}

const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_LOCATOR = 0x07064b50;
const ZIP64_END_OF_DIRECTORY = 0x06064b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;
const STORED = 0;
const DEFLATED = 8;

function damaged(): PreviewRefusal {
  return new PreviewRefusal(DAMAGED_TEXT);
}

function readU64(view: DataView, offset: number): number {
  return Number(view.getBigUint64(offset, true));
}

/** Where the central directory is and how many entries it claims, from the end records. */
function findDirectory(view: DataView): { offset: number; size: number; entries: number } {
  // The end record is 22 bytes plus a comment of up to 65535 bytes.
  const lowest = Math.max(0, view.byteLength - 22 - 0xffff);
  for (let at = view.byteLength - 22; at >= lowest; at--) {
    if (view.getUint32(at, true) !== END_OF_DIRECTORY) continue;
    let entries = view.getUint16(at + 10, true);
    let size = view.getUint32(at + 12, true);
    let offset = view.getUint32(at + 16, true);
    const locator = at - 20;
    if (locator >= 0 && view.getUint32(locator, true) === ZIP64_LOCATOR) {
      const record = readU64(view, locator + 8);
      if (record + 56 > view.byteLength || view.getUint32(record, true) !== ZIP64_END_OF_DIRECTORY) throw damaged();
      entries = readU64(view, record + 32);
      size = readU64(view, record + 40);
      offset = readU64(view, record + 48);
    }
    if (offset + size > view.byteLength) throw damaged();
    return { offset, size, entries };
  }
  throw damaged();
}

/** The entries of the central directory, refused when there are too many or they claim too much. */
export function readZipDirectory(bytes: Uint8Array, limits: ZipLimits = ZIP_LIMITS): ZipEntry[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (view.byteLength < 22) throw damaged();
  const directory = findDirectory(view);
  if (directory.entries > limits.maxEntries) throw new PreviewRefusal(tooManyEntriesText(limits));
  const entries: ZipEntry[] = [];
  const decoder = new TextDecoder();
  let total = 0;
  let at = directory.offset;
  const end = directory.offset + directory.size;
  while (at + 46 <= end && view.getUint32(at, true) === DIRECTORY_ENTRY) {
    if (entries.length === limits.maxEntries) throw new PreviewRefusal(tooManyEntriesText(limits));
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    if (at + 46 + nameLength + extraLength > end) throw damaged();
    let compressedSize = view.getUint32(at + 20, true);
    let inflatedSize = view.getUint32(at + 24, true);
    let localHeaderOffset = view.getUint32(at + 42, true);
    // Sizes that do not fit 32 bits are in the zip64 extra field, in this order, when marked so.
    for (let extra = at + 46 + nameLength; extra + 4 <= at + 46 + nameLength + extraLength; ) {
      const id = view.getUint16(extra, true);
      const length = view.getUint16(extra + 2, true);
      if (id === 0x0001) {
        let field = extra + 4;
        const take = () => {
          if (field + 8 > extra + 4 + length) throw damaged();
          const value = readU64(view, field);
          field += 8;
          return value;
        };
        if (inflatedSize === 0xffffffff) inflatedSize = take();
        if (compressedSize === 0xffffffff) compressedSize = take();
        if (localHeaderOffset === 0xffffffff) localHeaderOffset = take();
      }
      extra += 4 + length;
    }
    total += inflatedSize;
    if (total > limits.maxInflatedBytes) throw new PreviewRefusal(tooLargeText(limits));
    entries.push({
      name: decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength)),
      method: view.getUint16(at + 10, true),
      compressedSize,
      inflatedSize,
      localHeaderOffset,
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  if (entries.length !== directory.entries) throw damaged();
  return entries;
}

/** The stored bytes of an entry, found through its local header. */
function entryData(bytes: Uint8Array, entry: ZipEntry): Uint8Array {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const at = entry.localHeaderOffset;
  if (at + 30 > bytes.byteLength || view.getUint32(at, true) !== LOCAL_HEADER) throw damaged();
  const start = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
  if (start + entry.compressedSize > bytes.byteLength) throw damaged();
  return bytes.subarray(start, start + entry.compressedSize);
}

/** Inflates an entry, counting; refused the moment it passes the size its directory entry claims. */
async function checkInflatedSize(data: Uint8Array, claimed: number): Promise<void> {
  const stream = new Blob([data as Uint8Array<ArrayBuffer>]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  const reader = stream.getReader();
  let inflated = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      inflated += value.byteLength;
      if (inflated > claimed) throw damaged();
    }
  } catch (error) {
    throw error instanceof PreviewRefusal ? error : damaged();
  } finally {
    reader.cancel().catch(() => {});
  }
  if (inflated !== claimed) throw damaged();
}

/**
 * Checks an archive before a library opens it: the directory's claims within the limits, every
 * entry where the directory says, and no entry unpacking to more than it claims.
 */
export async function checkZip(bytes: Uint8Array, limits: ZipLimits = ZIP_LIMITS): Promise<void> {
  for (const entry of readZipDirectory(bytes, limits)) {
    const data = entryData(bytes, entry);
    if (entry.method === STORED) {
      if (entry.compressedSize !== entry.inflatedSize) throw damaged();
    } else if (entry.method === DEFLATED) {
      await checkInflatedSize(data, entry.inflatedSize);
    }
  }
}
