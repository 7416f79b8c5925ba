// A page that mounts the real VaultFileViewer over items the test uploads through the Vault's
// data layer, so each file is fetched from the service, converted and drawn exactly as the
// application does it. `window.viewerHarness` is what the test drives.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import "./harness.css";
import { uploadVaultFileReturningItem } from "../../../../web/vault/uploadVaultFileReturningItem";
import { LazyPdfCardPreview } from "../../../../web/vault/viewers/formats/lazyViews";
import { PreviewBody } from "../../../../web/vault/viewers/PreviewBody";
import { previewLoader } from "../../../../web/vault/viewers/previewContent";
import { VaultFileViewer } from "../../../../web/vault/viewers/VaultFileViewer";
import type { ViewerItem } from "../../../../web/vault/types";
import type { ViewerHarness } from "./api";

declare global {
  interface Window {
    viewerHarness: ViewerHarness;
  }
}

function Viewer({ items, start }: { items: ViewerItem[]; start: number }) {
  const [index, setIndex] = useState(start);
  const [open, setOpen] = useState(true);
  if (!open) return <p>Viewer closed</p>;
  return <VaultFileViewer items={items} index={index} onIndexChange={setIndex} onClose={() => setOpen(false)} />;
}

const root = createRoot(document.getElementById("root")!);
let opened = 0;

window.viewerHarness = {
  async upload(name, type, path) {
    const bytes = await (await fetch(path)).blob();
    const item = await uploadVaultFileReturningItem(new File([bytes], name, { type }));
    return { id: item.id, title: item.name, kind: item.kind };
  },
  open(items, index) {
    opened++;
    root.render(<Viewer key={opened} items={items} start={index} />);
  },
  async showInPane(item, width) {
    const content = await previewLoader()(item);
    opened++;
    root.render(
      <aside key={opened} aria-label="Document preview" style={{ width, height: "100vh" }} className="border-l border-border">
        <PreviewBody item={item} content={content} surface="pane" />
      </aside>,
    );
  },
  async showPdfCard(item, width) {
    const content = await previewLoader()(item);
    opened++;
    root.render(
      <button key={opened} type="button" aria-label={`Preview ${item.title}`} style={{ width, height: width * 1.3 }} className="overflow-hidden rounded border border-border">
        <LazyPdfCardPreview buffer={content.buffer} className="size-full" />
      </button>,
    );
  },
  theme(dark) {
    document.documentElement.classList.toggle("dark", dark);
    document.documentElement.classList.toggle("light", !dark);
  },
};
