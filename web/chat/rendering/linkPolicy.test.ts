import { describe, expect, it } from "vitest";
import { imageSourceAllowed, linkTarget, type PageLocation } from "./linkPolicy";

const shell: PageLocation = { protocol: "velto:", host: "app" };
const web: PageLocation = { protocol: "http:", host: "127.0.0.1:8687" };

describe("linkTarget", () => {
  it.each([
    ["https://www.example.com/a?b=1", shell, { kind: "external", url: "https://www.example.com/a?b=1", host: "example.com" }],
    ["HTTP://Docs.Example.org", shell, { kind: "external", url: "http://docs.example.org/", host: "docs.example.org" }],
    ["//evil.example/x", shell, { kind: "external", url: "https://evil.example/x", host: "evil.example" }],
    ["mailto:someone@example.com", shell, { kind: "mail", url: "mailto:someone@example.com" }],
    ["#vault-file-01HZX3K4M5N6P7Q8R9S0T1V2W3", shell, { kind: "vault", itemId: "01HZX3K4M5N6P7Q8R9S0T1V2W3" }],
    ["#/vault", shell, { kind: "internal", href: "#/vault" }],
    ["http://127.0.0.1:8687/#/tasks", web, { kind: "internal", href: "http://127.0.0.1:8687/#/tasks" }],
  ])("%s is %j", (href, page, expected) => {
    expect(linkTarget(href, page)).toEqual(expected);
  });

  it.each([
    "javascript:alert(1)",
    "JaVaScRiPt:alert(1)",
    " javascript:alert(1)",
    "java\tscript:alert(1)",
    "java\nscript:alert(1)",
    "\u0001javascript:alert(1)",
    "vbscript:msgbox(1)",
    "data:text/html,<script>alert(1)</script>",
    "file:///etc/passwd",
    "velto://app/index.html?x",
    "blob:http://127.0.0.1:8687/abc",
    "tel:+123",
    "http://[not an address",
    "/settings",
    "java%09script:alert(1)",
    "about:blank",
    "",
    undefined,
  ])("%j never becomes a live link", (href) => {
    expect(linkTarget(href, web)).toBeNull();
  });
});

describe("imageSourceAllowed", () => {
  it.each([
    ["data:image/png;base64,AAAA", web, true],
    ["DATA:image/svg+xml,<svg/>", web, true],
    ["blob:velto://app/1234", shell, true],
    ["asset://localhost/x.png", shell, true],
    ["http://asset.localhost/x.png", shell, true],
    ["https://asset.localhost/x.png", web, true],
    ["velto://app/icons/a.png", shell, true],
    ["/icons/a.png", web, true],
    ["http://127.0.0.1:8687/icons/a.png", web, true],
    ["https://tracker.example/pixel.gif", web, false],
    ["//tracker.example/pixel.gif", web, false],
    ["http://127.0.0.1:9999/a.png", web, false],
    ["http://asset.localhost.evil.example/x.png", web, false],
    ["data:text/html,<script>alert(1)</script>", web, false],
    ["javascript:alert(1)", web, false],
    ["", web, false],
  ])("%s → %s", (src, page, allowed) => {
    expect(imageSourceAllowed(src, page)).toBe(allowed);
  });
});
