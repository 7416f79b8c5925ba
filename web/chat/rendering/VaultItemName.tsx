// A Vault item named in a reply, shown by its name once the item has been read ("Saved file"
// until then, or where the item cannot be read).
import { QueryClientContext, useQuery } from "@tanstack/react-query";
import { FileText } from "lucide-react";
import { useContext } from "react";
import { vaultArtifactQuery } from "../../vault/queries";

export const UNNAMED_ITEM = "Saved file";

function QueriedName({ itemId }: { itemId: string }) {
  const { data } = useQuery(vaultArtifactQuery(itemId));
  return <>{data?.name || UNNAMED_ITEM}</>;
}

export function VaultItemName({ itemId }: { itemId: string }) {
  // Outside the application frame (no query client) there is nothing to read the name with.
  const client = useContext(QueryClientContext);
  return (
    <span data-vault-item={itemId} className="font-medium">
      {client ? <QueriedName itemId={itemId} /> : UNNAMED_ITEM}
    </span>
  );
}

/** The item a reply's Vault download link pointed at, after the paragraph that named it. */
export function VaultItemChip({ itemId }: { itemId: string }) {
  return (
    <div className="my-2 inline-flex max-w-full items-center gap-2 rounded-lg border border-border bg-card px-3 py-2 text-sm">
      <FileText aria-hidden="true" className="size-4 shrink-0 text-muted-foreground" />
      <span className="truncate">
        <VaultItemName itemId={itemId} />
      </span>
    </div>
  );
}
