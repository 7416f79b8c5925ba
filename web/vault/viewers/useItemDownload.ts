// "Download" on a card or in the pane: busy while the content is read, a toast when it fails.
import { useState } from "react";
import { reportError } from "../../platform/errors/reportError";
import { downloadItem } from "./saveFile";

const DOWNLOAD_FAILED_TEXT = "Could not download file";

export function useItemDownload(item: { id: string; title: string }): { busy: boolean; download(): void } {
  const [busy, setBusy] = useState(false);
  const download = () => {
    setBusy(true);
    downloadItem(item)
      .catch((error: unknown) => reportError(error, { fallback: DOWNLOAD_FAILED_TEXT }))
      .finally(() => setBusy(false));
  };
  return { busy, download };
}
