// The Vault's full-screen viewer in Chromium against the real service: a file of every kind is
// uploaded through the data layer, fetched back, converted and drawn, and each hostile file
// ends in its message while the page keeps answering.
import type { Browser, BrowserContext, FrameLocator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { ViewerItem } from "../../../web/vault/types";
import { createVerifiedAccount } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { signedInHarnessContext, startPageHarness, type Harness } from "./pageHarness";
import {
  brokenPageDatabase,
  database,
  HOSTILE_NAME,
  hostileSheetWorkbook,
  largeCsv,
  letterDocx,
  longWorkbook,
  salesWorkbook,
  SCRIPTED_SVG,
  squarePng,
  textPdf,
  withBomb,
  withClaimedSize,
  type Fixture,
} from "./viewerFixtures";
import type { ViewerHarness } from "./viewer-harness/api";

const XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
const DOCX = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
const GIGABYTE = 1024 * 1024 * 1024;

let service: Service;
let browser: Browser;
let harness: Harness;
let context: BrowserContext;
let page: Page;
const served = new Map<string, Buffer>();

beforeAll(async () => {
  [service, browser, harness] = await Promise.all([startService(), launchChromium(), startPageHarness("tests/e2e/browser/viewer-harness", { styled: true })]);
  context = await signedInHarnessContext(browser, harness, service.api, await createVerifiedAccount(service));
  page = await context.newPage();
  await page.route(`${harness.origin}/fixture/**`, (route) => {
    const bytes = served.get(decodeURIComponent(new URL(route.request().url()).pathname.slice("/fixture/".length)));
    return bytes ? route.fulfill({ body: bytes, contentType: "application/octet-stream" }) : route.fulfill({ status: 404 });
  });
  await page.goto(harness.origin + "/");
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await service?.stop();
});

async function upload(fixture: Fixture): Promise<ViewerItem> {
  served.set(fixture.name, fixture.bytes);
  return page.evaluate(
    ({ name, type }) => (window as unknown as { viewerHarness: ViewerHarness }).viewerHarness.upload(name, type, `/fixture/${encodeURIComponent(name)}`),
    { name: fixture.name, type: fixture.type },
  );
}

async function open(items: ViewerItem[], index = 0): Promise<void> {
  await page.evaluate(([items, index]) => (window as unknown as { viewerHarness: ViewerHarness }).viewerHarness.open(items, index), [items, index] as const);
}

const viewer = () => page.getByRole("dialog");
const frameOf = (title: string): FrameLocator => page.frameLocator(`iframe[title="${title}"]`);

/** The page answers: a frame is drawn and a script runs within a second. */
async function expectAnswering(): Promise<void> {
  const answered = await Promise.race([
    page.evaluate(() => new Promise<boolean>((resolve) => requestAnimationFrame(() => resolve(true)))),
    new Promise<boolean>((resolve) => setTimeout(() => resolve(false), 1_000)),
  ]);
  expect(answered).toBe(true);
}

/** Non-white pixels of the canvas of a drawn PDF page: a page with text on it has some. */
function inkOnPage(pageNumber: number): Promise<number> {
  return page.evaluate((pageNumber) => {
    const canvas = document.querySelector<HTMLCanvasElement>(`[data-page="${pageNumber}"] canvas`);
    const pixels = canvas?.getContext("2d")?.getImageData(0, 0, canvas.width, canvas.height).data;
    let ink = 0;
    for (let i = 0; pixels && i < pixels.length; i += 4) if (pixels[i] < 128) ink++;
    return ink;
  }, pageNumber);
}

describe("the viewer", () => {
  test("opens a file of every kind with its content, and the arrow keys walk through them", { timeout: 120_000 }, async () => {
    const files: Fixture[] = [
      { name: "sales.csv", type: "text/csv", bytes: Buffer.from("Region,Revenue\nNorth,1250\n\"South, coast\",980\n") },
      { name: "sales.xlsx", type: XLSX, bytes: await salesWorkbook() },
      { name: "letter.docx", type: DOCX, bytes: await letterDocx("Quarterly report", "Sales grew in every region.") },
      { name: "slides.pdf", type: "application/pdf", bytes: textPdf(["First page", "Second page", "Third page"]) },
      { name: "cities.db", type: "application/octet-stream", bytes: await database("CREATE TABLE cities (name TEXT, people INTEGER); INSERT INTO cities VALUES ('Oslo', 709000), ('Bergen', NULL);") },
      { name: "square.png", type: "image/png", bytes: squarePng(48, [47, 125, 91]) },
      { name: "notes.txt", type: "text/plain", bytes: Buffer.from("Remember the <b>milk</b>.") },
    ];
    const items: ViewerItem[] = [];
    for (const file of files) items.push(await upload(file));
    await open(items);

    const seen: Array<() => Promise<void>> = [
      async () => {
        await expect.poll(() => viewer().getByRole("cell", { name: "South, coast" }).count()).toBe(1);
      },
      async () => {
        const sheet = frameOf("sales.xlsx");
        await sheet.getByRole("cell", { name: "1250" }).waitFor();
        expect(await sheet.locator("h2").allInnerTexts()).toEqual(["Sales", "Notes"]);
        await sheet.getByText("Empty sheet.").waitFor();
      },
      async () => {
        await frameOf("letter.docx").getByText("Quarterly report").waitFor();
      },
      async () => {
        await page.locator('[data-page="1"][data-drawn]').waitFor();
        await viewer().getByText("Page 1 of 3").waitFor();
        expect(await inkOnPage(1)).toBeGreaterThan(100);
        // The text is laid over the drawing, so it can be selected and copied.
        await page.locator('[data-page="1"] .pdf-text-layer').getByText("First page").waitFor({ state: "attached" });
        // Zooming in draws the page again, a quarter larger.
        const widthOf = () => page.locator('[data-page="1"]').evaluate((element: HTMLElement) => element.offsetWidth);
        const before = await widthOf();
        await viewer().getByRole("button", { name: "Zoom in" }).click();
        await expect.poll(widthOf).toBeGreaterThan(before * 1.2);
        await page.locator('[data-page="1"][data-drawn]').waitFor();
        await page.locator('[data-page="1"] canvas').evaluate((canvas: HTMLCanvasElement) => canvas.width).then((width) => expect(width).toBeGreaterThan(before));
      },
      async () => {
        const table = frameOf("cities.db");
        await table.getByRole("cell", { name: "Oslo" }).waitFor();
        expect(await table.locator("th").allInnerTexts()).toEqual(["name", "people"]);
      },
      async () => {
        const image = viewer().getByRole("img", { name: "square.png" });
        await image.waitFor();
        await expect.poll(() => image.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBe(48);
      },
      async () => {
        await viewer().getByText("Remember the <b>milk</b>.").waitFor();
      },
    ];
    for (const [index, check] of seen.entries()) {
      await viewer().getByText(`${index + 1} of ${items.length}`).waitFor();
      await check();
      await page.keyboard.press("ArrowRight");
    }
    // At the last item Right goes nowhere; Left goes back, to a preview kept from the first visit.
    await viewer().getByText(`${items.length} of ${items.length}`).waitFor();
    await page.keyboard.press("ArrowLeft");
    await viewer().getByText(`${items.length - 1} of ${items.length}`).waitFor();
    await expect.poll(() => viewer().getByRole("img", { name: "square.png" }).count()).toBe(1);
  });
});

describe("the document pane", () => {
  test("scales a DOCX page down to the pane's width", { timeout: 60_000 }, async () => {
    const item = await upload({ name: "pane.docx", type: DOCX, bytes: await letterDocx("Pane heading", "Scaled to fit.") });
    await page.evaluate(([item]) => (window as unknown as { viewerHarness: ViewerHarness }).viewerHarness.showInPane(item, 400), [item] as const);
    await frameOf("pane.docx").getByText("Pane heading").waitFor();
    // A4 is about 794 px wide: drawn at that width and scaled by about a half, it fills the 400 px pane.
    await expect
      .poll(() => page.locator('iframe[title="pane.docx"]').evaluate((frame) => Math.round(frame.getBoundingClientRect().width)))
      .toBeGreaterThan(380);
    const box = await page.locator('iframe[title="pane.docx"]').evaluate((frame: HTMLIFrameElement) => ({ drawn: frame.getBoundingClientRect().width, laidOut: frame.offsetWidth }));
    expect(box.drawn).toBeLessThanOrEqual(401);
    expect(box.laidOut).toBeGreaterThan(700);
  });
});

describe("the file card", () => {
  test("draws a PDF's first page small, with nothing to click inside", { timeout: 60_000 }, async () => {
    const item = await upload({ name: "card.pdf", type: "application/pdf", bytes: textPdf(["Card page one", "Card page two"]) });
    await page.evaluate(([item]) => (window as unknown as { viewerHarness: ViewerHarness }).viewerHarness.showPdfCard(item, 200), [item] as const);
    const card = page.getByRole("button", { name: "Preview card.pdf" });
    const drawn = card.locator("[data-drawn] canvas");
    await drawn.waitFor();
    expect(await drawn.count()).toBe(1);
    expect(await drawn.evaluate((canvas: HTMLCanvasElement) => Math.round(canvas.getBoundingClientRect().width))).toBeLessThanOrEqual(200);
    expect(await card.locator(".pdf-text-layer").count()).toBe(0);
    expect(await card.locator("[aria-hidden=true]").evaluate((element) => getComputedStyle(element).pointerEvents)).toBe("none");
  });
});

describe("hostile files end in their message with the page answering", () => {
  const sales = salesWorkbook();
  const cases: Array<{ what: string; file: () => Promise<Fixture>; shows: (title: string) => Promise<void> }> = [
    {
      what: "a DOCX that unpacks to a gigabyte",
      file: async () => ({ name: "bomb.docx", type: DOCX, bytes: await withBomb(await letterDocx("Bomb", "boom"), "word/media/zeros.bin", GIGABYTE) }),
      shows: () => viewer().getByText("This file couldn’t be previewed: It would unpack to more than 256 MB, too much to show here.").waitFor(),
    },
    {
      what: "an XLSX whose entry unpacks to far more than it claims",
      file: async () => ({
        name: "liar.xlsx",
        type: XLSX,
        bytes: withClaimedSize(await withBomb(await sales, "xl/zeros.bin", GIGABYTE), "xl/zeros.bin", 1000),
      }),
      shows: () => viewer().getByText("This file couldn’t be previewed: The file is damaged or incomplete.").waitFor(),
    },
    {
      what: "an XLSX cut off halfway",
      file: async () => {
        const whole = await sales;
        return { name: "cut.xlsx", type: XLSX, bytes: whole.subarray(0, whole.length >> 1) };
      },
      shows: () => viewer().getByText("This file couldn’t be previewed: The file is damaged or incomplete.").waitFor(),
    },
    {
      what: "an XLSX of 200,000 rows",
      file: async () => ({ name: "long.xlsx", type: XLSX, bytes: await longWorkbook(200_000) }),
      shows: async (title) => {
        const sheet = frameOf(title);
        await sheet.getByText("Showing the first 500 of 200000 rows. Download to see them all.").waitFor({ timeout: 30_000 });
        expect(await sheet.locator("tr").count()).toBe(500);
      },
    },
    {
      what: "a CSV of 50 MB",
      file: async () => ({ name: "large.csv", type: "text/csv", bytes: largeCsv(50).bytes }),
      shows: async () => {
        await viewer().getByText(`Showing the first 500 of ${largeCsv(50).rows} rows. Download to see them all.`).waitFor({ timeout: 30_000 });
        expect(await viewer().locator("tbody tr").count()).toBe(500);
      },
    },
    {
      what: "a file named .db that is not a database",
      file: async () => ({ name: "fake.db", type: "application/octet-stream", bytes: Buffer.from("just some words, no database here ".repeat(200)) }),
      shows: () => viewer().getByText("This file couldn’t be previewed: It is not a SQLite database.").waitFor(),
    },
    {
      what: "a database with a broken page",
      file: async () => ({ name: "broken.sqlite", type: "application/octet-stream", bytes: await brokenPageDatabase() }),
      shows: () => viewer().getByText("This file couldn’t be previewed: The database is damaged.").waitFor(),
    },
    {
      what: "a damaged PDF",
      file: async () => ({ name: "damaged.pdf", type: "application/pdf", bytes: Buffer.from("%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 9 0 R\nnonsense") }),
      shows: () => viewer().getByText("This file couldn’t be previewed: The PDF is damaged or incomplete.").waitFor(),
    },
    {
      what: "a workbook whose sheet name is markup",
      file: async () => ({ name: "markup.xlsx", type: XLSX, bytes: await hostileSheetWorkbook() }),
      shows: async (title) => {
        const sheet = frameOf(title);
        await sheet.getByRole("cell", { name: "cell" }).waitFor();
        expect(await sheet.locator("h2").innerText()).toBe(HOSTILE_NAME);
        expect(await sheet.locator("script").count()).toBe(0);
      },
    },
    {
      what: "a database whose table name is markup",
      file: async () => ({
        name: "markup.sqlite",
        type: "application/vnd.sqlite3",
        bytes: await database(`CREATE TABLE "${HOSTILE_NAME.replace(/"/g, '""')}" (a TEXT); INSERT INTO "${HOSTILE_NAME}" VALUES ('inside');`),
      }),
      shows: async (title) => {
        const table = frameOf(title);
        await table.getByRole("cell", { name: "inside" }).waitFor();
        expect(await table.locator("h2").innerText()).toBe(HOSTILE_NAME);
        expect(await table.locator("script").count()).toBe(0);
      },
    },
    {
      what: "an SVG with a script inside",
      file: async () => ({ name: "drawing.svg", type: "image/svg+xml", bytes: SCRIPTED_SVG }),
      shows: async () => {
        const image = viewer().getByRole("img", { name: "drawing.svg" });
        await expect.poll(() => image.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBe(120);
      },
    },
    ...["README", "report."].map((name) => ({
      what: `a file named "${name}"`,
      file: async () => ({ name, type: "", bytes: Buffer.from("plain words") }),
      shows: () => viewer().getByText("Preview isn’t available for this file type.").waitFor(),
    })),
  ];

  test.each(cases)("$what", { timeout: 120_000 }, async ({ file, shows }) => {
    const item = await upload(await file());
    await open([item]);
    await shows(item.title);
    await expectAnswering();
    expect(await page.evaluate(() => (window as unknown as { __ran?: number }).__ran)).toBeUndefined();
  });

  test("a PDF of 2,000 pages draws only the pages in view, from the first to the last", { timeout: 120_000 }, async () => {
    const item = await upload({ name: "long.pdf", type: "application/pdf", bytes: textPdf(Array.from({ length: 2000 }, (_, i) => `Page number ${i + 1}`)) });
    await open([item]);
    await viewer().getByText("Page 1 of 2000").waitFor();
    await page.locator('[data-page="1"][data-drawn]').waitFor();
    await expectAnswering();
    await page.getByLabel("long.pdf", { exact: true }).evaluate((scroller) => (scroller.scrollTop = scroller.scrollHeight));
    await viewer().getByText("Page 2000 of 2000").waitFor();
    await page.locator('[data-page="2000"][data-drawn]').waitFor();
    expect(await inkOnPage(2000)).toBeGreaterThan(100);
    await expectAnswering();
    // Pages far from the view hold no canvas.
    expect(await page.locator("[data-page] canvas").count()).toBeLessThan(10);
    expect(await page.locator('[data-page="1"] canvas').count()).toBe(0);
  });
});
