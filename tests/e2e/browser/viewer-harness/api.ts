// What the viewer harness page puts on its window for the test to drive.
import type { ViewerItem } from "../../../../web/vault/types";

export interface ViewerHarness {
  /** Stores a file in the Vault; its bytes are fetched from `path`, which the test answers. */
  upload(name: string, type: string, path: string): Promise<ViewerItem>;
  /** Opens the viewer over `items` at `index`, replacing any viewer open before. */
  open(items: ViewerItem[], index: number): void;
  /** Shows one item's preview as the document pane does, in a box `width` pixels wide. */
  showInPane(item: ViewerItem, width: number): Promise<void>;
  /** Shows a PDF's first page as a file card does, in a box `width` pixels wide. */
  showPdfCard(item: ViewerItem, width: number): Promise<void>;
  theme(dark: boolean): void;
}
