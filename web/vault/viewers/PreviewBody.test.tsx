import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { MediaKind, PreviewContent } from "../types";
import { IN_PAGE_PARSE_LIMIT } from "./DelimitedTable";
import { parseTableInWorker } from "./formats/workerConversions";
import { PreviewBody } from "./PreviewBody";

// Workers do not run here; the parse they would do is this module's own, tested with the parser.
vi.mock("./formats/workerConversions", () => ({ parseTableInWorker: vi.fn() }));

afterEach(cleanup);

function show(title: string, content: Partial<PreviewContent> & { mediaKind: MediaKind }) {
  const item = { id: "i1", title, kind: "file" };
  return render(<PreviewBody item={item} content={{ url: "blob:velto/1", blob: new Blob(), contentType: "application/octet-stream", ...content }} />);
}

describe("PreviewBody", () => {
  it("draws an SVG as an image from its URL, never as markup in the page", () => {
    const { container } = show("logo.svg", { mediaKind: "image", contentType: "image/svg+xml" });
    expect(screen.getByRole("img", { name: "logo.svg" })).toHaveProperty("src", "blob:velto/1");
    expect(container.querySelector("svg, object, embed, iframe")).toBeNull();
  });

  it("plays video with controls and a captions track, and audio under its title", () => {
    const { container } = show("clip.mp4", { mediaKind: "video" });
    expect(container.querySelector("video[controls] track[kind=captions]")).not.toBeNull();
    cleanup();
    const audio = show("song.mp3", { mediaKind: "audio" });
    expect(audio.container.querySelector("audio[controls]")?.getAttribute("src")).toBe("blob:velto/1");
    expect(screen.getByText("song.mp3")).toBeTruthy();
  });

  it("shows text as it is, markup included", () => {
    show("page.html.txt", { mediaKind: "text", text: "<b>not bold</b>\nline two" });
    expect(screen.getByText(/<b>not bold<\/b>/).tagName).toBe("PRE");
  });

  it("puts a converted workbook in a frame that may run nothing", () => {
    show("book.xlsx", { mediaKind: "xlsx", html: "<h2>Sheet1</h2>" });
    const frame = screen.getByTitle("book.xlsx");
    expect(frame.getAttribute("sandbox")).toBe("");
    expect(frame.getAttribute("srcdoc")).toBe("<h2>Sheet1</h2>");
  });

  it.each([
    ["a failed conversion gives its reason", "data.db", { mediaKind: "sqlite", htmlError: "file is not a database" }, "This file couldn’t be previewed: file is not a database"],
    ["a kind without a viewer", "archive.zip", { mediaKind: "other" }, "Preview isn’t available for this file type."],
  ] as const)("%s on the no-preview card with a download", (_, title, content, message) => {
    show(title, content);
    expect(screen.getByText(message)).toBeTruthy();
    const download = screen.getByRole("link", { name: "Download" });
    expect(download.getAttribute("href")).toBe("blob:velto/1");
    expect(download.getAttribute("download")).toBe(title);
    // Outside the desktop shell there is nothing to open the file with.
    expect(screen.queryByText("Open in app")).toBeNull();
  });
});

describe("the CSV table", () => {
  const csv = (rows: number) => ["name,note", ...Array.from({ length: rows }, (_, i) => `row ${i + 1},"a, ""quoted""\nvalue"`)].join("\n");

  it("shows the header and 500 of 501 rows, then says so", () => {
    const { container } = show("rows.csv", { mediaKind: "table", contentType: "text/csv", text: csv(501) });
    expect([...container.querySelectorAll("thead th")].map((th) => th.textContent)).toEqual(["name", "note"]);
    const rows = container.querySelectorAll("tbody tr");
    expect(rows).toHaveLength(500);
    expect(rows[0].querySelectorAll("td")[1].textContent).toBe('a, "quoted"\nvalue');
    expect(screen.getByText("Showing the first 500 of 501 rows. Download to see them all.")).toBeTruthy();
  });

  it("says nothing more when every row fits, and names an empty file", () => {
    show("rows.tsv", { mediaKind: "table", text: "a\tb\n1\t2" });
    expect(screen.getAllByRole("cell").map((cell) => cell.textContent)).toEqual(["1", "2"]);
    expect(screen.queryByText(/Showing the first/)).toBeNull();
    cleanup();
    show("empty.csv", { mediaKind: "table", text: "" });
    expect(screen.getByText("This file is empty.")).toBeTruthy();
  });
});

describe("a CSV too large to parse in the page", () => {
  const large = "name\n" + "x".repeat(IN_PAGE_PARSE_LIMIT);

  it("is parsed in a worker, with Loading… until the table comes back", async () => {
    vi.mocked(parseTableInWorker).mockResolvedValueOnce({ header: ["name"], rows: [["from the worker"]], totalRows: 900, moreRows: "Showing the first 500 of 900 rows. Download to see them all." });
    show("large.tsv", { mediaKind: "table", text: large });
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(await screen.findByRole("cell", { name: "from the worker" })).toBeTruthy();
    expect(parseTableInWorker).toHaveBeenCalledWith(large, "\t");
    expect(screen.getByText("Showing the first 500 of 900 rows. Download to see them all.")).toBeTruthy();
  });

  it("ends on the no-preview card with the reason when the worker gives up", async () => {
    vi.mocked(parseTableInWorker).mockRejectedValueOnce(new Error("Reading it took too long."));
    show("large.csv", { mediaKind: "table", text: large });
    expect(await screen.findByText("This file couldn’t be previewed: Reading it took too long.")).toBeTruthy();
  });
});
