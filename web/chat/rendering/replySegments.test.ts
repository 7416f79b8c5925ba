import { describe, expect, it } from "vitest";
import { jwt } from "../../platform/testing/fakeFetch";
import { replySegments } from "./replySegments";

const ITEM_A = "01HZX3K4M5N6P7Q8R9S0T1V2W3";
const ITEM_B = "01J0000000000000000000000B";
const vaultLink = (itemId?: string) =>
  `https://api.example/api/agent/deliverables/vault-download?token=${jwt(itemId ? { item_id: itemId } : { other: 1 })}`;
const READY = "aaaaaaaaaaa.bbbbbbbbbbb.ccccccccccc";
const deliverable = (token: string) => `https://api.example/api/agent/deliverables/download?token=${token}`;

describe("replySegments", () => {
  it("keeps a reply without special links as one markdown segment", () => {
    expect(replySegments("Hello **there**")).toEqual([{ kind: "markdown", content: "Hello **there**" }]);
  });

  it("repairs a loose link before anything else", () => {
    expect(replySegments("See [docs]( https://a.example/x)")).toEqual([{ kind: "markdown", content: "See [docs](https://a.example/x)" }]);
  });

  it("shows one chip per item, after the first paragraph that names it", () => {
    const text = `First [the report](${vaultLink(ITEM_A)}).\n\nAgain ${vaultLink(ITEM_A)} here.\n\nEnd.`;
    expect(replySegments(text)).toEqual([
      { kind: "markdown", content: "First the report.\n\n" },
      { kind: "vault", itemId: ITEM_A },
      { kind: "markdown", content: `Again [file](#vault-file-${ITEM_A}) here.\n\nEnd.` },
    ]);
  });

  it("puts a chip per new item after the paragraph, in order", () => {
    const text = `Both: [a](${vaultLink(ITEM_A)}) and [b](${vaultLink(ITEM_B)}).`;
    expect(replySegments(text)).toEqual([
      { kind: "markdown", content: "Both: a and b." },
      { kind: "vault", itemId: ITEM_A },
      { kind: "vault", itemId: ITEM_B },
    ]);
  });

  it("draws no chip for files the reply's tools already show", () => {
    const text = `Saved [a](${vaultLink(ITEM_A)}).`;
    expect(replySegments(text, [ITEM_A])).toEqual([{ kind: "markdown", content: "Saved a." }]);
  });

  it.each([
    ["with its own text", `[grab it](${vaultLink()})`, `[grab it](${vaultLink()})`],
    ["with no text", `[](${vaultLink()})`, `[Download](${vaultLink()})`],
    ["bare", `Here ${vaultLink()}`, `Here [Download](${vaultLink()})`],
  ])("turns a Vault download link without an item id, %s, into a plain link", (_name, text, expected) => {
    expect(replySegments(text)).toEqual([{ kind: "markdown", content: expected }]);
  });

  it("leaves Vault download links inside code alone, without cutting the fence", () => {
    const text = `Example:\n\n\`\`\`\n${vaultLink(ITEM_A)}\n\n${vaultLink(ITEM_A)}\n\`\`\`\n\nand \`${vaultLink(ITEM_A)}\``;
    expect(replySegments(text)).toEqual([{ kind: "markdown", content: text }]);
  });

  it("turns a ready deliverable link into a tile between the text around it", () => {
    const text = `Your file:\n\n[Download report.pdf](${deliverable(READY)})\n\nAnything else?`;
    expect(replySegments(text)).toEqual([
      { kind: "markdown", content: "Your file:\n\n" },
      { kind: "deliverable", url: deliverable(READY), label: "Download report.pdf" },
      { kind: "markdown", content: "\n\nAnything else?" },
    ]);
  });

  it("leaves a deliverable link whose token is incomplete as Markdown", () => {
    const text = `[report](${deliverable("eyJhbGc")})`;
    expect(replySegments(text)).toEqual([{ kind: "markdown", content: text }]);
  });

  it("drops blank text between tiles", () => {
    const text = `[a](${deliverable(READY)})\n\n[b](${deliverable(READY)})`;
    expect(replySegments(text)).toEqual([
      { kind: "deliverable", url: deliverable(READY), label: "a" },
      { kind: "deliverable", url: deliverable(READY), label: "b" },
    ]);
  });

  it("handles both kinds in one reply", () => {
    const text = `Saved [a](${vaultLink(ITEM_A)}).\n\nAlso ${deliverable(READY)}`;
    expect(replySegments(text)).toEqual([
      { kind: "markdown", content: "Saved a.\n\n" },
      { kind: "vault", itemId: ITEM_A },
      { kind: "markdown", content: "Also " },
      { kind: "deliverable", url: deliverable(READY), label: "Download file" },
    ]);
  });
});
