// The loaded previews of one surface (the full-screen viewer, the pane, a card), so that going
// back to an item shows it at once. Each entry holds an object URL, which keeps the bytes alive
// until it is freed: the cache frees the URL of every entry it drops, of every load that
// arrives after it stopped being wanted, and of everything when the surface goes.
import type { PreviewContent, ViewerItem } from "../types";

export type PreviewLoader = (item: ViewerItem) => Promise<PreviewContent>;

export class PreviewCache {
  /** One revision per item: storing a newer one drops the older. */
  readonly #entries = new Map<string, { revision: number; content: PreviewContent }>();
  /** Loads under way, by "{item id}#{revision}", so that asking twice fetches once. */
  readonly #loading = new Map<string, Promise<PreviewContent | null>>();
  /**
   * The revision last asked for per item; loads of any other are no longer wanted. The last ask,
   * not the highest number: the pane starts again from revision 0 when it comes back to an item.
   */
  readonly #wanted = new Map<string, number>();
  #closed = false;

  constructor(
    private readonly loadContent: PreviewLoader,
    private readonly freeUrl: (url: string) => void,
  ) {}

  /** The stored content of an item at a revision (0 outside the pane), if there is one. */
  peek(itemId: string, revision = 0): PreviewContent | undefined {
    const entry = this.#entries.get(itemId);
    return entry?.revision === revision ? entry.content : undefined;
  }

  /**
   * The content of an item at a revision, stored or loaded. Null when the load finished after
   * it stopped being wanted (another revision was asked for, or the surface went): there is
   * nothing to show for it. A failed load is not stored, so the next call tries again.
   */
  load(item: ViewerItem, revision = 0): Promise<PreviewContent | null> {
    if (!this.#closed) this.#wanted.set(item.id, revision);
    const stored = this.peek(item.id, revision);
    if (stored) return Promise.resolve(stored);
    const key = `${item.id}#${revision}`;
    const pending = this.#loading.get(key);
    if (pending) return pending;
    if (this.#closed) return Promise.resolve(null);
    const loading = this.loadContent(item)
      .then((content) => {
        if (this.#closed || this.#wanted.get(item.id) !== revision) {
          this.freeUrl(content.url);
          return null;
        }
        this.#drop(item.id);
        this.#entries.set(item.id, { revision, content });
        return content;
      })
      .finally(() => this.#loading.delete(key));
    this.#loading.set(key, loading);
    return loading;
  }

  /** "Try again": forget what is stored for the item at this revision and load it afresh. */
  reload(item: ViewerItem, revision = 0): Promise<PreviewContent | null> {
    if (this.peek(item.id, revision)) this.#drop(item.id);
    return this.load(item, revision);
  }

  /** True once the surface went; a closed cache loads nothing more. */
  get closed(): boolean {
    return this.#closed;
  }

  /** The surface went: free every URL; loads still under way free theirs when they finish. */
  close(): void {
    this.#closed = true;
    for (const itemId of [...this.#entries.keys()]) this.#drop(itemId);
  }

  #drop(itemId: string): void {
    const entry = this.#entries.get(itemId);
    if (!entry) return;
    this.#entries.delete(itemId);
    this.freeUrl(entry.content.url);
  }
}
