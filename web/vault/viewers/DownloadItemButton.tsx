// The download button of cards and the pane: reads the item's content and saves it under its
// title; a spinner while that runs, a toast when it fails.
import { Download } from "lucide-react";
import { iconButtonClassName, Spinner, Tooltip } from "../../ui";
import { useItemDownload } from "./useItemDownload";

export function DownloadItemButton({ item, label }: { item: { id: string; title: string }; label: string }) {
  const { busy, download } = useItemDownload(item);
  return (
    <Tooltip content={label}>
      <button
        type="button"
        aria-label={label}
        aria-busy={busy || undefined}
        disabled={busy}
        onClick={download}
        className={iconButtonClassName("ghost", "sm")}
      >
        {busy ? <Spinner size="sm" /> : <Download aria-hidden="true" />}
      </button>
    </Tooltip>
  );
}
