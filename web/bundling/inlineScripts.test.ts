import { describe, expect, it } from "vitest";
import { expectInlineScripts, inlineScripts } from "./inlineScripts";

describe("inlineScripts", () => {
  it.each([
    ["no scripts", "<p>hi</p>", []],
    ["an inline script", "<script>a()</script>", ["a()"]],
    ["a module with src", '<script type="module" crossorigin src="/assets/index.js"></script>', []],
    ["an inline module", '<script type="module">import "x"</script>', ['import "x"']],
    ["upper case and spacing", "<SCRIPT >b()</SCRIPT >", ["b()"]],
    ["a data attribute is not src", '<script data-src="x">c()</script>', ["c()"]],
    ["several", "<script>1</script><script src=/a.js></script><script>2</script>", ["1", "2"]],
  ])("%s", (_name, html, expected) => {
    expect(inlineScripts(html)).toEqual(expected);
  });
});

describe("expectInlineScripts", () => {
  const check = (pages: Record<string, string>) => {
    const plugin = expectInlineScripts({ "index.html": 1, "delete-account.html": 0 });
    const bundle = Object.fromEntries(
      Object.entries(pages).map(([fileName, source]) => [fileName, { type: "asset", fileName, source }]),
    );
    const context = { error: (message: string) => { throw new Error(message); } };
    (plugin.writeBundle as unknown as (this: typeof context, o: object, b: object) => void).call(context, {}, bundle);
  };

  it("accepts the start page with its theme script and a script-free deletion page", () => {
    expect(() => check({ "index.html": "<script>t()</script>", "delete-account.html": "<p></p>" })).not.toThrow();
  });

  it.each([
    ["a second inline script on the start page", { "index.html": "<script>t()</script><script>x()</script>", "delete-account.html": "" }, "index.html has 2 inline script(s)"],
    ["an inline script on the deletion page", { "index.html": "<script>t()</script>", "delete-account.html": "<script>x()</script>" }, "delete-account.html has 1 inline script(s)"],
    ["a missing page", { "index.html": "<script>t()</script>" }, "delete-account.html is missing"],
  ])("fails the build on %s", (_name, pages, message) => {
    expect(() => check(pages)).toThrow(message);
  });
});
