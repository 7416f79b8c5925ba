import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ShellBridge } from "../../platform/types";
import { jwt } from "../../platform/testing/fakeFetch";
import { AssistantMessageContent } from "./AssistantMessageContent";
import { highlightCode } from "./highlighter";

afterEach(cleanup);

const READY = "aaaaaaaaaaa.bbbbbbbbbbb.ccccccccccc";
const deliverable = (token: string) => `https://api.example/api/agent/deliverables/download?token=${token}`;
const ITEM = "01HZX3K4M5N6P7Q8R9S0T1V2W3";
const vaultLink = `https://api.example/api/agent/deliverables/vault-download?token=${jwt({ item_id: ITEM })}`;
const longCode = (lines: number) => Array.from({ length: lines }, (_, index) => `line ${index}`).join("\n");

function renderReply(content: string, streaming = false, muted = false) {
  return render(<AssistantMessageContent content={content} streaming={streaming} isLast={streaming} muted={muted} />);
}

describe("AssistantMessageContent with hostile replies", () => {
  afterEach(() => {
    delete (window as { __pwned?: unknown }).__pwned;
  });

  it.each([
    ["a script element", "<script>window.__pwned = 1</script>", "<script>"],
    ["an image with an error handler", '<img src="x" onerror="window.__pwned = 1">', "onerror"],
    ["an inline event handler", '<a href="#" onclick="window.__pwned = 1">go</a>', "onclick"],
    ["an iframe", '<iframe src="javascript:window.__pwned = 1"></iframe>', "<iframe"],
    ["an svg with script", "<svg><script>window.__pwned = 1</script></svg>", "<svg>"],
  ])("shows %s as text and runs nothing", async (_name, html, visible) => {
    for (const streaming of [true, false]) {
      const { container, unmount } = renderReply(`Before\n\n${html}\n\nAfter`, streaming);
      await act(async () => undefined);
      expect(container.querySelector("script, iframe, svg, img, [onerror], [onclick]")).toBeNull();
      expect(container.textContent).toContain(visible);
      expect((window as { __pwned?: unknown }).__pwned).toBeUndefined();
      unmount();
    }
  });

  it.each([
    "javascript:window.__pwned=1",
    "JaVaScRiPt:window.__pwned=1",
    "java&#x09;script:window.__pwned=1",
    "&#106;avascript:window.__pwned=1",
    "data:text/html,<script>window.__pwned=1</script>",
    "vbscript:msgbox(1)",
    "file:///etc/passwd",
  ])("never makes %j a live link", (href) => {
    for (const streaming of [true, false]) {
      const { container, unmount } = renderReply(`Press [here](${href}) or <${href}>.`, streaming);
      expect(container.textContent).toContain("here");
      expect(container.querySelector("a")).toBeNull();
      expect(container.querySelectorAll("button")).toHaveLength(0);
      unmount();
    }
  });

  it("shows only the alternative text of an image from another web host", () => {
    const { container } = renderReply("![a tracking pixel](https://tracker.example/p.gif)");
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toBe("a tracking pixel");
  });

  it("draws an allowed image", () => {
    const { container } = renderReply("![chart](data:image/png;base64,iVBORw0KGgo=)");
    expect(container.querySelector("img")?.getAttribute("alt")).toBe("chart");
  });
});

describe("AssistantMessageContent links", () => {
  it("draws an outside link as a tile that asks before opening in the browser", async () => {
    const user = userEvent.setup();
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    renderReply("Read [the guide](https://www.example.com/guide) first.");
    const tile = screen.getByRole("button", { name: /the guide/ });
    expect(tile.textContent).toContain("example.com");
    expect(tile.textContent).not.toContain("www.");
    expect(document.querySelector("a")).toBeNull();

    await user.click(tile);
    const dialog = screen.getByRole("dialog", { name: "Open external link?" });
    expect(dialog.textContent).toContain("https://www.example.com/guide");
    expect(open).not.toHaveBeenCalled();
    await user.click(within(dialog).getByRole("button", { name: "Open link" }));
    expect(open).toHaveBeenCalledWith("https://www.example.com/guide", "_blank", "noopener,noreferrer");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });

  it.each([
    ["opens through the shell's opener", async () => undefined, false],
    ["stays open with advice when the opener fails", async () => Promise.reject(new Error("no browser")), true],
  ])("inside the shell %s", async (_name, answer, stays) => {
    const user = userEvent.setup();
    const invoke = vi.fn(answer);
    window.__VELTO__ = { invoke, listen: vi.fn(), emit: vi.fn() } as ShellBridge;
    try {
      renderReply("Mail [me](mailto:someone@example.com) or see [this](http://other.example/a).");
      await user.click(screen.getByRole("button", { name: /this/ }));
      await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Open link" }));
      expect(invoke).toHaveBeenCalledWith("opener_open_url", { url: "http://other.example/a" });
      if (stays) {
        await screen.findByText("Couldn't open the link in your browser. Copy it and open it yourself.");
        expect(screen.getByRole("dialog", { name: "Open external link?" })).toBeTruthy();
      } else {
        await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
      }
    } finally {
      delete window.__VELTO__;
    }
  });

  it("renders a link with a space after the opening parenthesis once the reply is complete", () => {
    renderReply("See [the docs]( https://docs.example/x) now.");
    expect(screen.getByRole("button", { name: /the docs/ }).getAttribute("title")).toBe("https://docs.example/x");
  });
});

describe("AssistantMessageContent code", () => {
  it("folds a block of 9 lines and highlights one of 8", async () => {
    const { container } = renderReply(`\`\`\`ts\n${longCode(9)}\n\`\`\`\n\n\`\`\`ts\nconst answer: number = 42;\n${longCode(7)}\n\`\`\``);
    expect(screen.getByRole("button", { name: /TS\s*9 lines/ })).toBeTruthy();
    expect(container.textContent).not.toContain("line 8");
    const code = container.querySelector('code[data-language="typescript"]');
    expect(code?.textContent).toContain("const answer");
    // The grammar is loaded on demand and then colours the tokens.
    await waitFor(() => expect(code?.querySelector("span[style*='color']")).not.toBeNull(), { timeout: 5_000 });
    expect(screen.getByRole("button", { name: "Copy code" })).toBeTruthy();
  });

  it("keeps a block's colours, without a plain flash, when the streamed reply completes", async () => {
    const text = "```ts\nconst done: boolean = true;\n```\n\nThat is all.\nReally";
    const { container, rerender } = renderReply(text, true);
    await waitFor(() => expect(container.querySelector("code span[style*='color']")).not.toBeNull(), { timeout: 5_000 });
    rerender(<AssistantMessageContent content={text} streaming={false} isLast />);
    expect(container.querySelector("code span[style*='color']")).not.toBeNull();
  });

  it("leaves code plain while its fence is still open", async () => {
    await highlightCode("let warm = 1;", "typescript", "github-light");
    const { container } = renderReply("```ts\nconst partial = ", true);
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(container.querySelector("code")?.textContent).toBe("const partial = ");
    expect(container.querySelector("code span")).toBeNull();
  });

  it("opens a folded block to its plain body", async () => {
    const user = userEvent.setup();
    const { container } = renderReply(`\`\`\`\n${longCode(12)}\n\`\`\``);
    await user.click(screen.getByRole("button", { name: /Data\s*12 lines/ }));
    expect(container.querySelector("pre")?.textContent).toBe(longCode(12));
  });

  it("says a long block is still being written while it streams", () => {
    const { rerender } = renderReply(`Here:\n\n\`\`\`python\n${longCode(10)}`, true);
    expect(screen.getByRole("button", { name: /PYTHON\s*writing… 10 lines/ })).toBeTruthy();
    rerender(<AssistantMessageContent content={`Here:\n\n\`\`\`python\n${longCode(10)}\n\`\`\`\n`} streaming={false} isLast />);
    expect(screen.getByRole("button", { name: /PYTHON\s*10 lines/ }).textContent).not.toContain("writing");
  });

  it("indents one-line JSON once the reply is complete", () => {
    const { container } = renderReply('```json\n{"status":"ok"}\n```');
    expect(container.querySelector("code")?.textContent).toBe('{\n  "status": "ok"\n}');
  });
});

describe("AssistantMessageContent while streaming", () => {
  it("draws each finished block once and keeps it while the open block grows", async () => {
    const { container, rerender } = renderReply("First paragraph.\n\nSecond\nthen", true);
    const first = container.querySelector("p");
    expect(first?.textContent).toBe("First paragraph.");
    rerender(<AssistantMessageContent content={"First paragraph.\n\nSecond\nthen **grows"} streaming isLast />);
    await waitFor(() => expect(container.querySelector("strong")?.textContent).toBe("grows"));
    expect(container.querySelector("p")).toBe(first);
    expect(container.querySelector(".velto-reply-open")?.textContent).toBe("Second\nthen grows");
  });

  it("draws chunks that arrive within one frame once, with the newest text", async () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    const { container, rerender } = renderReply("Hel", true);
    for (const text of ["Hello", "Hello wo", "Hello world"]) rerender(<AssistantMessageContent content={text} streaming isLast />);
    expect(container.textContent).toBe("Hel");
    expect(frames).toHaveLength(1);
    act(() => frames[0](0));
    expect(container.textContent).toBe("Hello world");
  });

  it("keeps every finished block of a long reply in order, each drawn once", () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    const reply = (count: number) => Array.from({ length: count }, (_, index) => `Paragraph ${index}.\n\n`).join("") + "Open";
    const { container, rerender } = renderReply(reply(40), true);
    const firstDrawn = [...container.querySelectorAll("p")];
    for (const count of [70, 100]) {
      rerender(<AssistantMessageContent content={reply(count)} streaming isLast />);
      act(() => frames.at(-1)!(0));
    }
    const paragraphs = [...container.querySelectorAll("p")];
    expect(paragraphs.map((p) => p.textContent)).toEqual([...Array.from({ length: 100 }, (_, index) => `Paragraph ${index}.`), "Open"]);
    expect(paragraphs.slice(0, 40)).toEqual(firstDrawn.slice(0, 40));
  });

  it("holds back a little more of a long open block, and draws it when the wait is over", async () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => frames.push(callback));
    const long = "word ".repeat(80);
    const { container, rerender } = renderReply(long, true);
    rerender(<AssistantMessageContent content={`${long}and more`} streaming isLast />);
    act(() => frames[0](0));
    expect(container.textContent).toBe(long.trim());
    await waitFor(() => expect(container.textContent).toBe(`${long}and more`));
  });

  it("does not offer a deliverable until the reply is complete", () => {
    const text = `Your file: [Download report.pdf](${deliverable(READY)})`;
    const { container, rerender } = renderReply(text, true);
    expect(screen.queryByRole("button", { name: "Download" })).toBeNull();
    expect(container.querySelector("a")).toBeNull();
    expect(container.textContent).toContain("Download report.pdf");

    rerender(<AssistantMessageContent content={text} streaming={false} isLast />);
    expect(screen.getByText("report.pdf")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Download" }).hasAttribute("disabled")).toBe(false);
    expect(screen.getByRole("button", { name: "Save to your files" }).hasAttribute("disabled")).toBe(false);
  });

  it("leaves Vault links out while streaming and shows the item once complete", () => {
    const text = `Saved [the notes](${vaultLink}).`;
    const { container, rerender } = renderReply(text, true);
    expect(container.textContent).toBe("Saved the notes.");
    expect(container.querySelector("[data-vault-item]")).toBeNull();
    rerender(<AssistantMessageContent content={text} streaming={false} isLast />);
    expect(container.querySelector(`[data-vault-item="${ITEM}"]`)).not.toBeNull();
  });

  it("draws a streaming reply that is not the last message as complete", () => {
    render(<AssistantMessageContent content={`[a](${deliverable(READY)})`} streaming isLast={false} />);
    expect(screen.getByRole("button", { name: "Download" })).toBeTruthy();
  });
});

describe("AssistantMessageContent muted", () => {
  it("uses small faint text and smaller headings", () => {
    const { container } = renderReply("# Plan\n\nStep one.", false, true);
    expect(container.firstElementChild?.className).toContain("text-xs");
    expect(container.querySelector("h1")?.className).toContain("text-xs");
  });
});
