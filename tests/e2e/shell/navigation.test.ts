// External links leave the window for the system's handlers (here a recording opener),
// while the window itself stays on the application; blob: and data: pages open in place.
import { afterAll, beforeAll, beforeEach, describe, expect, test } from "vitest";
import { launchShell, type Shell } from "../support/shell";
import { Keys } from "../support/webdriver";
import { sleep, waitFor } from "../support/wait";

let shell: Shell;
beforeAll(async () => {
  shell = await launchShell();
});
afterAll(async () => {
  await shell?.close();
});
beforeEach(async () => {
  await shell.openApp();
});

let serial = 0;

/** Puts a visible link at the top of the page, above anything the interface draws. */
async function addLink(href: string, target?: string) {
  const id = `e2e-link-${++serial}`;
  await shell.driver.execute(
    `const [id, href, target] = arguments;
     const link = document.createElement("a");
     link.id = id;
     link.href = href;
     if (target) link.target = target;
     link.textContent = "external link for the test";
     link.style.cssText = "position:fixed;top:8px;left:8px;z-index:2147483647;padding:24px;background:#fff;font-size:20px";
     document.body.appendChild(link);`,
    id,
    href,
    target ?? null,
  );
  return shell.driver.findElement(`#${id}`);
}

async function expectStillOnApp() {
  // A navigation that slipped through would show up a little after the click.
  await sleep(300);
  expect(await shell.driver.currentUrl()).toMatch(/^velto:\/\/app\//);
}

describe("external links go to the system opener and the window stays", () => {
  test.each([
    { how: "target _blank", href: "https://example.com/velto-e2e/blank", target: "_blank", key: undefined },
    { how: "Ctrl held", href: "https://example.com/velto-e2e/ctrl?q=1", target: undefined, key: Keys.control },
    { how: "plain click", href: "https://example.com/velto-e2e/plain", target: undefined, key: undefined },
    { how: "plain http click", href: "http://example.com/velto-e2e/http", target: undefined, key: undefined },
    { how: "mailto", href: "mailto:someone@example.com?subject=velto-e2e", target: undefined, key: undefined },
    { how: "tel", href: "tel:+15550100", target: undefined, key: undefined },
  ])("$how", async ({ href, target, key }) => {
    const link = await addLink(href, target);
    if (key) await shell.driver.clickWithKey(link, key);
    else await shell.driver.click(link);
    await shell.opener.waitForEntry(href, (entry) => entry === href);
    await expectStillOnApp();
    // Taken over by the click listener or stopped by the navigation hook, never both.
    expect(shell.opener.entries().filter((entry) => entry === href)).toHaveLength(1);
  });

  // No link and no click listener involved: only the navigation hook stands in the way.
  test.each(["https://example.com/velto-e2e/assigned", "mailto:hook@example.com"])(
    "the page sending itself to %s is stopped by the navigation hook, which logs it",
    async (href) => {
      const since = shell.log().length;
      await shell.driver.execute("location.href = arguments[0]", href);
      await shell.waitForLog(`opening external link in system browser: ${href}`, since);
      await shell.opener.waitForEntry(href, (entry) => entry === href);
      await expectStillOnApp();
    },
  );
});

describe("in-window navigations", () => {
  test("a blob: page opens in the window", async () => {
    const before = shell.opener.entries().length;
    await shell.driver.execute(
      `location.href = URL.createObjectURL(new Blob(["<title>blob page</title><p>made here</p>"], { type: "text/html" }));`,
    );
    await waitFor("the window to show the blob: page", async () => (await shell.driver.title()) === "blob page");
    expect(await shell.driver.currentUrl()).toMatch(/^blob:velto:\/\/app\//);
    expect(shell.opener.entries()).toHaveLength(before);
  });

  // WebKit itself refuses a page's own attempt to put a data: URL in the top frame, so the
  // navigation comes from outside the page, where it still passes the shell's hook.
  test("a data: page opens in the window", async () => {
    const before = shell.opener.entries().length;
    const url = `data:text/html,${encodeURIComponent("<title>data page</title><p>inline</p>")}`;
    await shell.driver.navigate(url);
    await waitFor("the window to show the data: page", async () => (await shell.driver.title()) === "data page");
    expect(await shell.driver.currentUrl()).toMatch(/^data:text\/html,/);
    expect(shell.opener.entries()).toHaveLength(before);
  });
});
