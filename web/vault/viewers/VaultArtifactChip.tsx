// A Vault file as a card: its tile and name (which opens it), download and "Open in app", and
// a check box in front when the card can be selected. The card is ringed while it is selected
// or while its item is the one in the document preview pane.
import { Checkbox, cx } from "../../ui";
import { useArtifactPane } from "./artifactPaneContext";
import { DownloadItemButton } from "./DownloadItemButton";
import { FileTile } from "./FileTile";
import { OpenInAppButton } from "./OpenInAppButton";
import { useItemOpener } from "./useItemOpener";
import { useItemRecord } from "./useItemRecord";

export const DEFAULT_FILE_NAME = "File";

export interface VaultArtifactChipProps {
  itemId: string;
  /** The name to show until the item has been read. */
  name?: string;
  selected?: boolean;
  /** With this, the card leads with a check box. */
  onSelectedChange?(selected: boolean): void;
  /** Drawn inside another card: no space around it and a quieter border. */
  inset?: boolean;
}

export function VaultArtifactChip({ itemId, name, selected = false, onSelectedChange, inset = false }: VaultArtifactChipProps) {
  const { record } = useItemRecord(itemId);
  const pane = useArtifactPane();
  const { openItem, viewer } = useItemOpener();
  const title = record?.name || name || DEFAULT_FILE_NAME;
  const item = { id: itemId, title, kind: record?.kind ?? "file" };
  const inPane = pane.open && pane.source?.type === "vault" && pane.source.itemId === itemId;

  return (
    <div
      data-vault-item={itemId}
      data-selected={selected || inPane || undefined}
      className={cx(
        "flex max-w-sm min-w-0 items-center gap-2 rounded-lg border bg-card px-2 py-1.5 text-card-foreground",
        inset ? "border-border/60" : "my-2 border-border shadow-xs",
        (selected || inPane) && "ring-2 ring-primary",
      )}
    >
      {onSelectedChange && (
        <Checkbox aria-label={`Select ${title}`} checked={selected} onCheckedChange={(checked) => onSelectedChange(checked === true)} />
      )}
      <FileTile name={title} />
      <button
        type="button"
        aria-label={`Preview ${title}`}
        title={title}
        onClick={() => openItem(item)}
        className="min-w-0 flex-1 truncate rounded-sm text-left text-sm font-medium hover:underline"
      >
        {title}
      </button>
      <DownloadItemButton item={item} label={`Download ${title}`} />
      <OpenInAppButton item={item} />
      {viewer}
    </div>
  );
}
