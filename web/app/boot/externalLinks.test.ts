import { afterEach, describe, expect, it, vi } from "vitest";
import { externalLinkTarget, installExternalLinkInterceptor, onExternalLinkOpened } from "./externalLinks";

const PAGE = "http://127.0.0.1:8687/#/saved";

function linkInside(html: string): Element {
  document.body.innerHTML = html;
  return document.querySelector("[data-click]") ?? document.body.firstElementChild!;
}

const plain = { button: 0, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false };

afterEach(() => {
  document.body.innerHTML = "";
});

describe("externalLinkTarget", () => {
  it.each([
    ['<a href="https://example.com/a?b=1">x</a>', "https://example.com/a?b=1"],
    ['<a href="https://example.com/a"><span data-click>nested</span></a>', "https://example.com/a"],
    ['<a href="http://127.0.0.1:8686/api">other port</a>', "http://127.0.0.1:8686/api"],
    ['<a href="mailto:ada@example.com">mail</a>', "mailto:ada@example.com"],
    ['<a href="tel:+441234">call</a>', "tel:+441234"],
    ['<a href="/delete-account.html">own, relative</a>', null],
    ['<a href="http://127.0.0.1:8687/other">own, absolute</a>', null],
    ['<a href="#/tasks">in-page</a>', null],
    ['<a href="#">in-page</a>', null],
    ['<a href="https://example.com/report.pdf" download>download</a>', null],
    ["<a>no address</a>", null],
    ['<span data-click>not a link</span><a href="https://example.com">x</a>', null],
    ['<a href="javascript:alert(1)">script</a>', null],
    ['<a href="velto://app/index.html">app scheme</a>', null],
    ['<a href="http://[bad">unparseable</a>', null],
  ])("plain click on %s → %s", (html, expected) => {
    expect(externalLinkTarget({ ...plain, target: linkInside(html) }, PAGE)).toBe(expected);
  });

  it.each([
    ["Ctrl", { ctrlKey: true }],
    ["Cmd", { metaKey: true }],
    ["Shift", { shiftKey: true }],
    ["Alt", { altKey: true }],
    ["middle button", { button: 1 }],
    ["right button", { button: 2 }],
  ])("%s on an external link is left to the browser", (_, change) => {
    const target = linkInside('<a href="https://example.com">x</a>');
    expect(externalLinkTarget({ ...plain, ...change, target }, PAGE)).toBeNull();
  });
});

describe("installExternalLinkInterceptor", () => {
  function click(element: Element, init: MouseEventInit = {}): MouseEvent {
    const event = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...init });
    element.dispatchEvent(event);
    return event;
  }

  it("opens an external link outside, tells the listeners, and keeps the page where it is", async () => {
    const open = vi.fn(async () => undefined);
    const openInNewTab = vi.fn();
    const heard = vi.fn();
    const stopListening = onExternalLinkOpened(heard);
    const remove = installExternalLinkInterceptor(document, { open, openInNewTab });
    // A screen's own handler runs after the capture phase and sees the click already taken.
    const seenByScreen = vi.fn((event: Event) => event.defaultPrevented);
    const link = linkInside('<a href="https://example.com/docs">docs</a>');
    link.addEventListener("click", seenByScreen);

    const event = click(link);
    await vi.waitFor(() => expect(open).toHaveBeenCalledWith("https://example.com/docs"));
    expect(event.defaultPrevented).toBe(true);
    expect(seenByScreen).toHaveReturnedWith(true);
    expect(heard).toHaveBeenCalledWith("https://example.com/docs");
    expect(openInNewTab).not.toHaveBeenCalled();
    remove();
    stopListening();
  });

  it("falls back to a new tab when the opener fails", async () => {
    const open = vi.fn(async () => {
      throw new Error("no browser");
    });
    const openInNewTab = vi.fn();
    const remove = installExternalLinkInterceptor(document, { open, openInNewTab });
    click(linkInside('<a href="mailto:ada@example.com">mail</a>'));
    await vi.waitFor(() => expect(openInNewTab).toHaveBeenCalledWith("mailto:ada@example.com"));
    remove();
  });

  it("leaves own-origin and modified clicks alone, and stops once removed", () => {
    const open = vi.fn(async () => undefined);
    const remove = installExternalLinkInterceptor(document, { open });
    const own = new URL("/settings", document.location.href).href;
    expect(click(linkInside(`<a href="${own}">own</a>`)).defaultPrevented).toBe(false);
    expect(click(linkInside('<a href="https://example.com">x</a>'), { ctrlKey: true }).defaultPrevented).toBe(false);
    remove();
    expect(click(linkInside('<a href="https://example.com">x</a>')).defaultPrevented).toBe(false);
    expect(open).not.toHaveBeenCalled();
  });
});
