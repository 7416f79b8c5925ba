// The conversions that run in workers, each in a worker of its own started for the one file
// and ended after it, so the libraries load only when a file of their kind is first shown.
import type { Delimiter, TablePreview } from "../delimitedText";
import type { HtmlConverters } from "../previewContent";
import { runInWorker } from "./runInWorker";

export const workerConverters: HtmlConverters = {
  xlsx: (bytes) => runInWorker(new Worker(new URL("./workbook.worker.ts", import.meta.url), { type: "module" }), bytes, [bytes]),
  sqlite: (bytes) => runInWorker(new Worker(new URL("./database.worker.ts", import.meta.url), { type: "module" }), bytes, [bytes]),
};

export function parseTableInWorker(text: string, delimiter: Delimiter): Promise<TablePreview | null> {
  return runInWorker(new Worker(new URL("./delimited.worker.ts", import.meta.url), { type: "module" }), { text, delimiter });
}

/** Resolves when the archive is safe to unpack; rejects with the reason when it is not. Sends a copy of the bytes. */
export function checkZipInWorker(bytes: ArrayBuffer): Promise<true> {
  const copy = bytes.slice(0);
  return runInWorker(new Worker(new URL("./zipCheck.worker.ts", import.meta.url), { type: "module" }), copy, [copy]);
}
