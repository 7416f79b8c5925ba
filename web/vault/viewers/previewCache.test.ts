import { describe, expect, it } from "vitest";
import type { PreviewContent, ViewerItem } from "../types";
import { PreviewCache } from "./previewCache";

const report: ViewerItem = { id: "01HZREPORT", title: "report.csv", kind: "file" };
const photo: ViewerItem = { id: "01HZPHOTO", title: "photo.png", kind: "file" };

/** A loader whose loads the test finishes one by one, and a record of the URLs freed. */
function harness() {
  const loads: Array<{ item: ViewerItem; url: string; finish: () => void; fail: (error: Error) => void }> = [];
  const freed: string[] = [];
  const cache = new PreviewCache(
    (item) =>
      new Promise<PreviewContent>((resolve, reject) => {
        const url = `blob:test/${item.id}/${loads.length + 1}`;
        loads.push({ item, url, finish: () => resolve({ url, blob: new Blob(["a,b"]), mediaKind: "table", contentType: "text/csv", text: "a,b" }), fail: reject });
      }),
    (url) => freed.push(url),
  );
  return { cache, loads, freed };
}

describe("PreviewCache", () => {
  it("shows a loaded item at once and fetches it only once", async () => {
    const { cache, loads } = harness();
    const first = cache.load(report);
    const second = cache.load(report);
    expect(loads).toHaveLength(1);
    loads[0].finish();
    expect(await first).toBe(await second);
    expect(cache.peek(report.id)?.url).toBe("blob:test/01HZREPORT/1");
    expect(await cache.load(report)).toBe(cache.peek(report.id));
    expect(loads).toHaveLength(1);
  });

  it("keeps the items a viewer visits side by side", async () => {
    const { cache, loads, freed } = harness();
    const loading = [cache.load(report), cache.load(photo)];
    loads.forEach((load) => load.finish());
    await Promise.all(loading);
    expect(cache.peek(report.id)).toBeDefined();
    expect(cache.peek(photo.id)).toBeDefined();
    expect(freed).toEqual([]);
  });

  it("drops and frees the older revision when a newer one of the same item arrives", async () => {
    const { cache, loads, freed } = harness();
    const first = cache.load(report, 0);
    loads[0].finish();
    await first;
    const second = cache.load(report, 1);
    expect(cache.peek(report.id, 0)).toBeDefined();
    loads[1].finish();
    await second;
    expect(cache.peek(report.id, 0)).toBeUndefined();
    expect(cache.peek(report.id, 1)?.url).toBe("blob:test/01HZREPORT/2");
    expect(freed).toEqual(["blob:test/01HZREPORT/1"]);
  });

  it("discards an older revision that arrives after a newer one was asked for", async () => {
    const { cache, loads, freed } = harness();
    const older = cache.load(report, 0);
    const newer = cache.load(report, 1);
    loads[1].finish();
    await newer;
    loads[0].finish();
    expect(await older).toBeNull();
    expect(freed).toEqual(["blob:test/01HZREPORT/1"]);
    expect(cache.peek(report.id, 1)?.url).toBe("blob:test/01HZREPORT/2");
  });

  it("loads an item afresh at revision 0 after it was at a later one (the pane came back to it)", async () => {
    const { cache, loads, freed } = harness();
    const later = cache.load(report, 1);
    loads[0].finish();
    await later;
    const again = cache.load(report, 0);
    expect(loads).toHaveLength(2);
    loads[1].finish();
    expect((await again)?.url).toBe("blob:test/01HZREPORT/2");
    expect(cache.peek(report.id, 0)?.url).toBe("blob:test/01HZREPORT/2");
    expect(freed).toEqual(["blob:test/01HZREPORT/1"]);
  });

  it("does not keep a failed load, so asking again fetches again", async () => {
    const { cache, loads } = harness();
    const failing = cache.load(report);
    loads[0].fail(new Error("Could not load this item."));
    await expect(failing).rejects.toThrow("Could not load this item.");
    expect(cache.peek(report.id)).toBeUndefined();
    const again = cache.load(report);
    expect(loads).toHaveLength(2);
    loads[1].finish();
    expect(await again).toMatchObject({ url: "blob:test/01HZREPORT/2" });
  });

  it("loads afresh on Try again, freeing what it had", async () => {
    const { cache, loads, freed } = harness();
    const first = cache.load(report);
    loads[0].finish();
    await first;
    const again = cache.reload(report);
    expect(cache.peek(report.id)).toBeUndefined();
    expect(freed).toEqual(["blob:test/01HZREPORT/1"]);
    loads[1].finish();
    expect((await again)?.url).toBe("blob:test/01HZREPORT/2");
  });

  it("frees every URL when the surface goes, including loads that finish afterwards", async () => {
    const { cache, loads, freed } = harness();
    const stored = cache.load(report);
    loads[0].finish();
    await stored;
    const late = cache.load(photo);
    cache.close();
    expect(freed).toEqual(["blob:test/01HZREPORT/1"]);
    loads[1].finish();
    expect(await late).toBeNull();
    expect(freed).toEqual(["blob:test/01HZREPORT/1", "blob:test/01HZPHOTO/2"]);
    expect(cache.peek(photo.id)).toBeUndefined();
    expect(await cache.load(report)).toBeNull();
    expect(loads).toHaveLength(2);
  });
});
