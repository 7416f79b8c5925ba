// A Vault item named inline (a reply's "#vault-file-{id}" link, a source): its name once the
// item has been read, "the file" until then or where it cannot be read.
import { useItemRecord } from "./useItemRecord";

const UNKNOWN_ITEM_NAME = "the file";

export function VaultItemName({ itemId }: { itemId: string }) {
  const { record } = useItemRecord(itemId);
  return (
    <span data-vault-item={itemId} className="font-medium">
      {record?.name || UNKNOWN_ITEM_NAME}
    </span>
  );
}
