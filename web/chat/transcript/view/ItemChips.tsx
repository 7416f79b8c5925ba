// Vault items a message points at, as small named chips: the files a user attached and the
// items the agent recalled. The item viewers replace these with previews that open.
import { FileText } from "lucide-react";
import type { ReactNode } from "react";
import { VaultItemName } from "../../rendering/VaultItemName";
import type { VaultReference } from "../../types";

function Chip({ label }: { label: ReactNode }) {
  return (
    <span className="inline-flex max-w-60 items-center gap-1.5 rounded-md border border-border bg-card px-2 py-1 text-xs">
      <FileText aria-hidden="true" className="size-3.5 shrink-0 text-muted-foreground" />
      <span className="truncate">{label}</span>
    </span>
  );
}

export function AttachmentChips({ attachments }: { attachments: readonly VaultReference[] }) {
  return (
    <ul aria-label="Attachments" className="flex flex-wrap gap-1.5">
      {attachments.map((item) => (
        <li key={item.itemId}>
          <Chip label={item.name} />
        </li>
      ))}
    </ul>
  );
}

/** Items the agent recalled for a reply, each under its name once the Vault has told it. */
export function SourceChips({ ids }: { ids: readonly string[] }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-xs font-medium text-muted-foreground">Sources</span>
      <ul className="flex flex-wrap gap-1.5">
        {ids.map((id) => (
          <li key={id}>
            <Chip label={<VaultItemName itemId={id} />} />
          </li>
        ))}
      </ul>
    </div>
  );
}
