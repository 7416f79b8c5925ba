// An item the agent recalled, as a small outline button with its name that opens it.
import { FileText } from "lucide-react";
import { buttonClassName } from "../../ui";
import { DEFAULT_FILE_NAME } from "./VaultArtifactChip";
import { useItemOpener } from "./useItemOpener";
import { useItemRecord } from "./useItemRecord";

export function VaultSourceLink({ itemId }: { itemId: string }) {
  const { record } = useItemRecord(itemId);
  const { openItem, viewer } = useItemOpener();
  const title = record?.name || DEFAULT_FILE_NAME;
  return (
    <>
      <button
        type="button"
        data-vault-item={itemId}
        title={title}
        onClick={() => openItem({ id: itemId, title, kind: record?.kind ?? "file" })}
        className={buttonClassName("outline", "sm", "h-7 max-w-60 px-2 text-xs")}
      >
        <FileText aria-hidden="true" />
        <span className="truncate">{title}</span>
      </button>
      {viewer}
    </>
  );
}
