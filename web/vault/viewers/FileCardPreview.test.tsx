import { cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readItemContent } from "../itemRequests";
import { FileCardPreview } from "./FileCardPreview";

vi.mock("../itemRequests", () => ({ readItemContent: vi.fn() }));

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const lines = (count: number) => Array.from({ length: count }, (_, index) => `line ${index + 1}`).join("\n");

describe("FileCardPreview", () => {
  it.each<[string, string, string, (card: HTMLElement) => void]>([
    ["a picture fills the card", "photo.png", "image/png", (card) => expect(card.querySelector("img")?.getAttribute("src")).toMatch(/^blob:/)],
    [
      "a video shows its first frame, muted and without controls",
      "clip.mp4",
      "video/mp4",
      (card) => {
        const video = card.querySelector("video")!;
        expect(video.muted).toBe(true);
        expect(video.hasAttribute("controls")).toBe(false);
      },
    ],
    ["a text shows its first 9 lines", "notes.txt", "text/plain", (card) => expect(card.querySelector("pre")?.textContent).toBe(lines(9))],
    ["a table shows the first 9 lines of its raw text", "data.csv", "text/csv", (card) => expect(card.querySelector("pre")?.textContent).toBe(lines(9))],
    ["a recording shows the file tile", "talk.mp3", "audio/mpeg", (card) => expect(card.textContent).toBe("MP3")],
    ["a document shows the file tile", "letter.docx", "application/octet-stream", (card) => expect(card.textContent).toBe("DOCX")],
    ["anything else shows the file tile", "archive.zip", "application/zip", (card) => expect(card.textContent).toBe("ZIP")],
  ])("%s", async (_, title, type, check) => {
    vi.mocked(readItemContent).mockResolvedValue(new Blob([lines(12)], { type }));
    const { container } = render(<FileCardPreview item={{ id: "01ITEM", title, kind: "file" }} />);
    const card = container.firstElementChild as HTMLElement;
    expect(card.getAttribute("aria-hidden")).toBe("true");
    await waitFor(() => expect(readItemContent).toHaveBeenCalled());
    await waitFor(() => check(card));
  });

  it("shows the file tile while loading and when the bytes cannot be read", async () => {
    vi.mocked(readItemContent).mockRejectedValue(new Error("gone"));
    const { container } = render(<FileCardPreview item={{ id: "01ITEM", title: "photo.png", kind: "file" }} />);
    expect(container.textContent).toBe("PNG");
    await waitFor(() => expect(readItemContent).toHaveBeenCalled());
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toBe("PNG");
  });
});
