// The upload against a small in-memory stand-in for the session routes: what is sent, in
// which sessions, and what survives a cancel or a resume.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { fakeFetch, json, jwt, noContent, type FetchCall } from "../platform/testing/fakeFetch";
import { uploadFiles, UPLOAD_CANCELLED, type UploadInput } from "./uploadFiles";
import { uploadVaultFileReturningItem } from "./uploadVaultFileReturningItem";
import type { UploadProgressUpdate, UploadSessionRecord } from "./types";

const token = jwt({ exp: 4_102_444_800 });
const SMALL_CHUNK = 4;

interface FakeSession extends UploadSessionRecord {
  chunks: Map<number, Uint8Array<ArrayBuffer>>;
}

/** Upload routes that keep sessions in memory; sessions use 4-byte chunks to keep files small. */
function fakeUploadService() {
  const sessions = new Map<string, FakeSession>();
  const stored: Record<string, string> = {};
  let serial = 0;
  const open = (body: { file_name: string; file_size: number }): FakeSession => {
    const session: FakeSession = {
      id: `s${++serial}`,
      status: "pending",
      file_name: body.file_name,
      file_size: body.file_size,
      chunk_size: SMALL_CHUNK,
      total_chunks: Math.ceil(body.file_size / SMALL_CHUNK),
      chunks_received: [],
      progress_pct: 0,
      chunks: new Map(),
    };
    sessions.set(session.id, session);
    return session;
  };
  const wire = ({ chunks: _chunks, ...session }: FakeSession) => session;
  const route = async (call: FetchCall) => {
    const url = new URL(call.url);
    const method = call.init.method ?? "GET";
    if (url.pathname === "/api/auth/vault-token") return json({ token });
    const body = () => JSON.parse(call.init.body as string);
    if (url.pathname === "/v1/vault/uploads" && method === "POST") return json({ success: true, data: wire(open(body())) });
    if (url.pathname === "/v1/vault/uploads/batch") {
      return json({ success: true, data: body().files.map((file: { file_name: string; file_size: number }) => wire(open(file))) });
    }
    const match = /^\/v1\/vault\/uploads\/([^/]+)(?:\/(chunks)\/(\d+)|\/(finalize))?$/.exec(url.pathname);
    const session = match ? sessions.get(match[1]) : undefined;
    if (!match || !session) return json({ success: false, error: { message: "Upload session not found." } }, 404);
    if (match[2]) {
      const index = Number(match[3]);
      session.chunks.set(index, new Uint8Array(await (call.init.body as Blob).arrayBuffer()));
      session.chunks_received = [...session.chunks.keys()].sort((a, b) => a - b);
      session.progress_pct = Math.round((100 * session.chunks.size) / Math.max(1, session.total_chunks));
      return json({ success: true, data: wire(session) });
    }
    if (match[4]) {
      const parts = [...session.chunks.entries()].sort(([a], [b]) => a - b).map(([, bytes]) => bytes);
      stored[session.file_name] = new TextDecoder().decode(await new Blob(parts).arrayBuffer());
      session.status = "complete";
      return json({ success: true, data: { id: `item-${session.id}`, name: session.file_name, kind: "file" } });
    }
    if (method === "DELETE") {
      sessions.delete(session.id);
      return noContent();
    }
    return json({ success: true, data: wire(session) });
  };
  const fake = fakeFetch(route);
  const sent = () =>
    fake.calls
      .map((call) => /\/uploads\/([^/]+)\/chunks\/(\d+)$/.exec(new URL(call.url).pathname))
      .filter((m): m is RegExpExecArray => m !== null)
      .map((m) => `${m[1]}:${m[2]}`);
  return { fake, sessions, stored, sent, open };
}

const file = (name: string, text: string, type = "text/plain") => new File([text], name, { type });

beforeEach(() => resetVaultAccessToken());
afterEach(() => resetVaultAccessToken());

describe("a batch upload", () => {
  it("sends each file in chunks read from the file, in one batch of sessions, and stores them whole", async () => {
    const service = fakeUploadService();
    const inputs: UploadInput[] = [
      { id: "a", file: file("a.txt", "hello world!!") },
      { id: "b", file: file("b.txt", "second") },
    ];
    const outcomes = await uploadFiles(inputs);
    expect(service.stored).toEqual({ "a.txt": "hello world!!", "b.txt": "second" });
    expect(service.fake.callsTo("/v1/vault/uploads/batch")).toHaveLength(1);
    expect(service.fake.callsTo("/v1/vault/uploads")).toHaveLength(0);
    const batch = JSON.parse(service.fake.callsTo("/v1/vault/uploads/batch")[0].init.body as string);
    expect(batch.files[0]).toEqual({
      file_name: "a.txt",
      file_size: 13,
      kind: "file",
      chunk_size: 1_048_576,
      checksum_sha256: expect.stringMatching(/^[0-9a-f]{64}$/),
      metadata: { content_sha256: batch.files[0].checksum_sha256, content_type: "text/plain" },
    });
    // Chunks carry no content type of their own: they are raw bytes.
    const chunk = service.fake.calls.find((call) => call.url.includes("/chunks/"))!;
    expect(chunk.headers.get("Content-Type")).toBeNull();
    expect(outcomes.map((outcome) => ("item" in outcome ? outcome.item?.name : "dup"))).toEqual(["a.txt", "b.txt"]);
  });

  it("hashes the bytes as SHA-256 in lower-case hex", async () => {
    const service = fakeUploadService();
    await uploadFiles([{ id: "a", file: file("abc.txt", "abc", "") }]);
    const body = JSON.parse(service.fake.callsTo("/v1/vault/uploads")[0].init.body as string);
    expect(body.checksum_sha256).toBe("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A file without a type says nothing about it.
    expect(body.metadata).toEqual({ content_sha256: body.checksum_sha256 });
  });

  it("uploads one of two identical files and reports the other complete at once", async () => {
    const service = fakeUploadService();
    const reports: Array<[string, UploadProgressUpdate]> = [];
    const outcomes = await uploadFiles(
      [
        { id: "first", file: file("one.txt", "same bytes") },
        { id: "copy", file: file("two.txt", "same bytes") },
      ],
      { onProgress: (id, update) => reports.push([id, update]) },
    );
    expect(Object.keys(service.stored)).toEqual(["one.txt"]);
    expect(reports.filter(([id]) => id === "copy")).toEqual([["copy", { phase: "complete", progress: 100 }]]);
    expect(outcomes[1]).toEqual({ entryId: "copy", duplicateOf: "first" });
  });

  it("reports preparing, uploading, finalizing and complete in that order", async () => {
    fakeUploadService();
    const seen: string[] = [];
    await uploadFiles([{ id: "a", file: file("a.txt", "12345678") }], {
      onProgress: (_id, update) => seen.push(`${update.phase} ${update.progress}`),
    });
    expect(seen).toEqual(["preparing 4", "preparing 10", "uploading 10", "uploading 53", "uploading 95", "finalizing 98", "complete 100"]);
  });
});

describe("ordering", () => {
  it("sends files side by side but the chunks of one file one after another", async () => {
    const service = fakeUploadService();
    const route = service.fake.fetch.getMockImplementation()!;
    const held: Array<() => void> = [];
    const inFlight = new Set<string>();
    const overlaps: string[][] = [];
    service.fake.fetch.mockImplementation(async (input: RequestInfo | URL, init?: RequestInit) => {
      const match = /\/uploads\/([^/]+)\/chunks\/(\d+)$/.exec(new URL(String(input)).pathname);
      if (!match) return route(input, init);
      const key = `${match[1]}:${match[2]}`;
      inFlight.add(key);
      overlaps.push([...inFlight].sort());
      // Each chunk waits until the test lets it through.
      await new Promise<void>((release) => held.push(release));
      inFlight.delete(key);
      return route(input, init);
    });
    const upload = uploadFiles([
      { id: "a", file: file("a.txt", "aaaabbbb") },
      { id: "b", file: file("b.txt", "ccccdddd") },
    ]);
    while (service.stored["a.txt"] === undefined || service.stored["b.txt"] === undefined) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      held.splice(0).forEach((release) => release());
    }
    await upload;
    // Both files' first chunks were out together; no file ever had two chunks out at once.
    expect(overlaps).toContainEqual(["s1:0", "s2:0"]);
    for (const open of overlaps) {
      const sessions = open.map((key) => key.split(":")[0]);
      expect(new Set(sessions).size).toBe(sessions.length);
    }
  });
});

describe("resuming", () => {
  it("reuses a pending session of the same file and sends only the missing chunks", async () => {
    const service = fakeUploadService();
    const earlier = service.open({ file_name: "a.txt", file_size: 12 });
    earlier.chunks.set(1, new TextEncoder().encode("5678"));
    earlier.chunks_received = [1];
    await uploadFiles([{ id: "a", file: file("a.txt", "123456789abc"), sessionId: earlier.id }]);
    expect(service.sent()).toEqual([`${earlier.id}:0`, `${earlier.id}:2`]);
    expect(service.stored["a.txt"]).toBe("123456789abc");
  });

  it.each<[string, Partial<UploadSessionRecord> | "deleted"]>([
    ["no longer pending", { status: "complete" }],
    ["another file name", { file_name: "other.txt" }],
    ["another size", { file_size: 99 }],
    ["gone from the service", "deleted"],
  ])("starts a new session when the earlier one is %s", async (_name, change) => {
    const service = fakeUploadService();
    const earlier = service.open({ file_name: "a.txt", file_size: 6 });
    if (change === "deleted") service.sessions.delete(earlier.id);
    else Object.assign(earlier, change);
    await uploadFiles([{ id: "a", file: file("a.txt", "abcdef"), sessionId: earlier.id }]);
    expect(service.fake.callsTo("/v1/vault/uploads")).toHaveLength(1);
    expect(service.sent().every((sent) => !sent.startsWith(`${earlier.id}:`))).toBe(true);
    expect(service.stored["a.txt"]).toBe("abcdef");
  });

  it("in a batch where every file has a session, one that cannot be resumed fails the batch", async () => {
    const service = fakeUploadService();
    const good = service.open({ file_name: "a.txt", file_size: 3 });
    const done = service.open({ file_name: "b.txt", file_size: 3 });
    done.status = "complete";
    await expect(
      uploadFiles([
        { id: "a", file: file("a.txt", "aaa"), sessionId: good.id },
        { id: "b", file: file("b.txt", "bbb"), sessionId: done.id },
      ]),
    ).rejects.toThrow("No upload session for b.txt.");
    expect(service.sent()).toEqual([]);
  });

  it("in a batch where any file lacks a session, every file gets a new one", async () => {
    const service = fakeUploadService();
    const earlier = service.open({ file_name: "a.txt", file_size: 3 });
    await uploadFiles([
      { id: "a", file: file("a.txt", "aaa"), sessionId: earlier.id },
      { id: "b", file: file("b.txt", "bbb") },
    ]);
    expect(service.fake.callsTo("/v1/vault/uploads/batch")).toHaveLength(1);
    expect(service.sent().some((sent) => sent.startsWith(`${earlier.id}:`))).toBe(false);
  });
});

describe("stopping and odd sizes", () => {
  it("a cancel deletes the session and ends with the cancellation", async () => {
    const service = fakeUploadService();
    const controller = new AbortController();
    const upload = uploadFiles([{ id: "a", file: file("a.txt", "0123456789abcdef") }], {
      signal: controller.signal,
      onProgress: (_id, update) => {
        if (update.phase === "uploading" && (update.chunksReceived ?? 0) >= 2) controller.abort();
      },
    });
    await expect(upload).rejects.toThrow(UPLOAD_CANCELLED);
    expect(service.sent()).toEqual(["s1:0", "s1:1"]);
    expect(service.sessions.size).toBe(0);
    expect(service.fake.calls.some((call) => call.url.endsWith("/finalize"))).toBe(false);
  });

  it("an empty file still sends one empty chunk when the session counts none", async () => {
    const service = fakeUploadService();
    const item = await uploadVaultFileReturningItem(file("empty.txt", ""));
    expect(service.sent()).toEqual(["s1:0"]);
    expect(item).toEqual({ id: "item-s1", name: "empty.txt", kind: "file" });
  });

  it("a single-file upload always opens a new session and fails when finalize names no item", async () => {
    const service = fakeUploadService();
    service.fake.fetch.mockImplementation(async (input: RequestInfo | URL) => {
      const url = String(input);
      if (url.endsWith("/api/auth/vault-token")) return json({ token });
      if (url.endsWith("/finalize")) return json({ success: true });
      if (url.endsWith("/uploads")) return json({ success: true, data: { id: "s9", status: "pending", file_name: "x", file_size: 1, chunk_size: 4, total_chunks: 1, chunks_received: [], progress_pct: 0 } });
      return json({ success: true, data: { id: "s9", status: "pending", file_name: "x", file_size: 1, chunk_size: 4, total_chunks: 1, chunks_received: [0], progress_pct: 100 } });
    });
    await expect(uploadVaultFileReturningItem(file("x", "1"))).rejects.toThrow("Upload did not return a vault item.");
  });
});
