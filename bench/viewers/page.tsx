// The viewer benchmark's page: opens a file in the real VaultFileViewer (its bytes fetched from
// the benchmark's server instead of the Vault) and reports how long until its content showed and
// the longest time the window's thread was busy meanwhile; and the baselines it is compared with:
// the same conversion run on the window's thread, and pdf.js drawing page 1 with nothing else.
import "./noService";
import { createRoot } from "react-dom/client";
import "./page.css";
import initSqlJs from "sql.js";
import engineUrl from "sql.js/dist/sql-wasm-browser.wasm?url";
import { getDocument } from "pdfjs-dist";
import { VaultFileViewer } from "../../web/vault/viewers/VaultFileViewer";
import { databaseHtml } from "../../web/vault/viewers/formats/databaseHtml";
import "../../web/vault/viewers/formats/pdfDocument";
import { workbookHtml } from "../../web/vault/viewers/formats/workbookHtml";
import { workerConverters } from "../../web/vault/viewers/formats/workerConversions";

interface Timing {
  /** From asking to the content shown, in ms. */
  shownMs: number;
  /** The longest task the window's thread ran meanwhile, and the longest gap between two frames. */
  longestTaskMs: number;
  longestFrameGapMs: number;
}

/** Watches the window's thread from now until `stop`: long tasks and gaps between frames. */
function stallProbe() {
  let longestTask = 0;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longestTask = Math.max(longestTask, entry.duration);
  });
  observer.observe({ type: "longtask" });
  let longestGap = 0;
  let last = performance.now();
  let running = true;
  const frame = (now: number) => {
    longestGap = Math.max(longestGap, now - last);
    last = now;
    if (running) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return () => {
    running = false;
    for (const entry of observer.takeRecords()) longestTask = Math.max(longestTask, entry.duration);
    observer.disconnect();
    return { longestTaskMs: Math.round(longestTask), longestFrameGapMs: Math.round(Math.max(longestGap, performance.now() - last)) };
  };
}

function until(ready: () => boolean): Promise<void> {
  return new Promise((resolve) => {
    const check = () => (ready() ? resolve() : setTimeout(check, 5));
    check();
  });
}

const root = createRoot(document.getElementById("root")!);
let opened = 0;
let closeBaseline = () => {};

async function timed(run: () => Promise<void>): Promise<Timing> {
  // Two frames first, so the probe starts on a quiet thread.
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const stop = stallProbe();
  const start = performance.now();
  await run();
  const shownMs = Math.round(performance.now() - start);
  await new Promise((resolve) => requestAnimationFrame(resolve));
  return { shownMs, ...stop() };
}

const bench = {
  /** Opens the file in the viewer; done when the table's frame has loaded or the PDF's first page is drawn. */
  openInViewer(name: string, path: string): Promise<Timing> {
    return timed(async () => {
      opened++;
      const item = { id: `bench-${opened}`, title: name, kind: "file" };
      root.render(<VaultFileViewer key={opened} items={[item]} index={0} onIndexChange={() => {}} onClose={() => {}} fetchBytes={() => fetch(path).then((reply) => reply.blob())} />);
      if (name.endsWith(".pdf")) return until(() => document.querySelector('[data-page="1"][data-drawn]') !== null);
      let loaded = false;
      await until(() => {
        const frame = document.querySelector<HTMLIFrameElement>(`iframe[title="${name}"]`);
        if (frame && !frame.dataset.watched) {
          frame.dataset.watched = "1";
          frame.addEventListener("load", () => (loaded = true));
        }
        return loaded;
      });
    });
  },
  /** The conversion alone, in its worker as the viewer runs it, without showing the page. */
  convertInWorker(kind: "xlsx" | "sqlite", path: string): Promise<Timing> {
    return timed(async () => {
      const bytes = await (await fetch(path)).arrayBuffer();
      await workerConverters[kind]!(bytes);
    });
  },
  /** The converted page alone: converted first (not timed), then timed from putting it in a frame to the frame loaded. */
  async showConverted(kind: "xlsx" | "sqlite", path: string): Promise<Timing> {
    const html = await workerConverters[kind]!(await (await fetch(path)).arrayBuffer());
    return timed(async () => {
      const frame = document.createElement("iframe");
      frame.setAttribute("sandbox", "");
      frame.style.cssText = "position:fixed;inset:0;width:100%;height:100%;border:0";
      const loaded = new Promise((resolve) => frame.addEventListener("load", resolve));
      frame.srcdoc = html;
      document.body.append(frame);
      await loaded;
      closeBaseline = () => frame.remove();
    });
  },
  /** The same conversion on the window's thread, the way it would run without workers. */
  convertInPage(kind: "xlsx" | "sqlite", path: string): Promise<Timing> {
    return timed(async () => {
      const bytes = await (await fetch(path)).arrayBuffer();
      if (kind === "xlsx") await workbookHtml(bytes);
      else databaseHtml(await initSqlJs({ locateFile: () => engineUrl }), new Uint8Array(bytes));
    });
  },
  /** pdf.js with nothing of ours: open the file and draw page 1 on a canvas, kept until `close`. */
  pdfBaseline(path: string): Promise<Timing> {
    return timed(async () => {
      root.render(<></>);
      const data = new Uint8Array(await (await fetch(path)).arrayBuffer());
      const pdf = await getDocument({ data }).promise;
      const page = await pdf.getPage(1);
      const viewport = page.getViewport({ scale: 1.5 });
      const canvas = document.createElement("canvas");
      canvas.width = viewport.width;
      canvas.height = viewport.height;
      document.body.append(canvas);
      await page.render({ canvas, viewport }).promise;
      closeBaseline = () => {
        canvas.remove();
        void pdf.destroy();
      };
    });
  },
  /** Scrolls the open PDF from top to bottom a screen at a time; the most canvases alive at once and their pixels. */
  async scrollPdfThrough(): Promise<{ pages: number; mostCanvases: number; mostCanvasPixels: number }> {
    const scroller = document.querySelector<HTMLElement>("[data-page]")!.parentElement!;
    let mostCanvases = 0;
    let mostCanvasPixels = 0;
    const count = () => {
      const canvases = [...document.querySelectorAll<HTMLCanvasElement>("[data-page] canvas")];
      mostCanvases = Math.max(mostCanvases, canvases.length);
      mostCanvasPixels = Math.max(mostCanvasPixels, canvases.reduce((sum, canvas) => sum + canvas.width * canvas.height, 0));
    };
    while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1) {
      scroller.scrollTop += scroller.clientHeight;
      await new Promise((resolve) => setTimeout(resolve, 60));
      count();
    }
    await until(() => document.querySelector("[data-page]:last-child[data-drawn]") !== null);
    count();
    return { pages: document.querySelectorAll("[data-page]").length, mostCanvases, mostCanvasPixels };
  },
  close() {
    opened++;
    root.render(<></>);
    closeBaseline();
    closeBaseline = () => {};
  },
};

(window as unknown as { bench: typeof bench }).bench = bench;
