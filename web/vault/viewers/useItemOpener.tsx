// Opening an item from a card or a link: in the document preview pane where there is one,
// otherwise in the full-screen viewer with just that item.
import { useCallback, useState, type ReactNode } from "react";
import type { ViewerItem } from "../types";
import { useArtifactPane } from "./artifactPaneContext";
import { VaultFileViewer } from "./VaultFileViewer";

const ignoreIndex = () => undefined;

export function useItemOpener(): { openItem(item: ViewerItem): void; viewer: ReactNode } {
  const pane = useArtifactPane();
  const [viewing, setViewing] = useState<ViewerItem | null>(null);
  const openItem = useCallback(
    (item: ViewerItem) => {
      if (pane.available) pane.show({ type: "vault", itemId: item.id });
      else setViewing(item);
    },
    [pane],
  );
  const viewer = viewing ? <VaultFileViewer items={[viewing]} index={0} onIndexChange={ignoreIndex} onClose={() => setViewing(null)} /> : null;
  return { openItem, viewer };
}
