import { describe, expect, it } from "vitest";
import { parseMarkdown } from "./markdownPipeline";
import { StreamedDefinitions } from "./referenceDefinitions";

describe("StreamedDefinitions", () => {
  it("writes a definition from a later block before each block that uses its label", () => {
    const definitions = new StreamedDefinitions();
    const uses = "See [the guide][Guide].\n\n";
    const other = "Nothing to look up here.\n\n";
    const first = definitions.attach({ finished: [uses, other], open: "More text" });
    expect(first.finished).toEqual([uses, other]);

    const defined = definitions.attach({ finished: [uses, other], open: '[guide]: https://guide.example/a "The guide"\n' });
    expect(defined.finished).toEqual(['[guide]: <https://guide.example/a> "The guide"\n\n' + uses, other]);
    expect(defined.open).toBe('[guide]: <https://guide.example/a> "The guide"\n\n[guide]: https://guide.example/a "The guide"\n');
  });

  it("keeps the block list while no block's definitions change, so drawn blocks stay put", () => {
    const definitions = new StreamedDefinitions();
    const finished = ["[a]: https://a.example/\n\n", "Uses [a].\n\n"];
    const first = definitions.attach({ finished, open: "Open" });
    const second = definitions.attach({ finished, open: "Open text" });
    expect(second.finished).toBe(first.finished);
    expect(first.finished[1]).toBe("[a]: <https://a.example/>\n\nUses [a].\n\n");
  });

  it("keeps the first definition of a label, as the parser does", () => {
    const definitions = new StreamedDefinitions();
    const { open } = definitions.attach({ finished: ["[a]: https://first.example/\n\n", "[a]: https://second.example/\n\n"], open: "[a]" });
    expect(open).toBe("[a]: <https://first.example/>\n\n[a]");
  });

  it("does not use a definition whose line is still being written", () => {
    const definitions = new StreamedDefinitions();
    const { finished } = definitions.attach({ finished: ["Uses [a].\n\n"], open: "[a]: https://a.exa" });
    expect(finished).toEqual(["Uses [a].\n\n"]);
  });

  it.each([
    ["an address with spaces, an entity and escapes", '[a]: <https://a.example/x y?q=1&amp;r=\\<> "say \\"hi\\""'],
    ["a title in parentheses with a backslash", "[a]: https://a.example/\\(x\\) (back\\\\slash & more)"],
    ["an address with entities and no title", "[a]: https://a.example/?q=&quot;x&quot;"],
  ])("writes %s so it reads back the same", (_name, written) => {
    const definition = (text: string) => {
      const node = parseMarkdown(text).children.find((child) => child.type === "definition");
      return node && { url: node.url, title: node.title };
    };
    const original = definition(written);
    expect(original?.url).toMatch(/^https:/);
    const { open } = new StreamedDefinitions().attach({ finished: [`${written}\n\n`], open: "[a]" });
    expect(definition(open)).toEqual(original);
  });
});
