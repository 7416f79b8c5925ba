import { describe, expect, it } from "vitest";
import { admitFiles, pastedTextFile } from "./fileAdmission";

const file = (name: string, bytes: number) => new File([new Uint8Array(bytes)], name);
const limits = { max_file_bytes: 10, max_batch_files: 3 };
const size = (bytes: number) => `${bytes} B`;
const names = (files: File[]) => files.map((entry) => entry.name);

describe("admitFiles", () => {
  it("takes files up to the size limit and names the first refused one", () => {
    const result = admitFiles([file("a", 10), file("big", 11), file("empty", 0)], 0, limits, size);
    expect(names(result.accepted)).toEqual(["a"]);
    expect(result.notice).toBe("big: Exceeds 10 B limit.");
  });

  it("takes only as many as the batch has room for, counting uploads already running", () => {
    const fifty = Array.from({ length: 50 }, (_, index) => file(`f${index}`, 1));
    const result = admitFiles(fifty, 1, limits, size);
    expect(names(result.accepted)).toEqual(["f0", "f1"]);
    expect(result.notice).toBe("Only the first 2 files were added: you can attach up to 3 at once.");
    expect(admitFiles(fifty, 3, limits, size)).toEqual({ accepted: [], notice: "You can attach up to 3 files at once." });
  });

  it("accepts every non-empty file while the limits are unknown", () => {
    const result = admitFiles([file("a", 1000), file("e", 0)], 0, null, size);
    expect(names(result.accepted)).toEqual(["a"]);
    expect(result.notice).toBe("e: File is empty.");
  });
});

describe("pastedTextFile", () => {
  it("keeps every character of the paste", async () => {
    const text = "é".repeat(5000) + "\n".repeat(3);
    const made = pastedTextFile(text, new Date("2026-12-15T10:20:30Z"));
    expect(made.name).toBe("Pasted text 2026-12-15-10-20-30.txt");
    expect(await made.text()).toBe(text);
  });
});
