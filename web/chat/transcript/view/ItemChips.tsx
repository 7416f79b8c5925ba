// Vault items a message points at: the files a user attached (pictures as small previews that
// open the viewer, other files as cards) and the items the agent recalled for a reply.
import { useState } from "react";
import { FileCardPreview, mediaKindOf, VaultArtifactChip, VaultFileViewer, VaultSourceLink } from "../../../vault";
import type { VaultReference } from "../../types";

const isPicture = (item: VaultReference) => mediaKindOf({ title: item.name, kind: item.kind }, "") === "image";
const asViewerItem = (item: VaultReference) => ({ id: item.itemId, title: item.name, kind: item.kind });

export function AttachmentChips({ attachments }: { attachments: readonly VaultReference[] }) {
  const pictures = attachments.filter(isPicture);
  const [viewing, setViewing] = useState<number | null>(null);
  return (
    <ul aria-label="Attachments" className="flex flex-wrap items-center gap-1.5">
      {attachments.map((item) =>
        isPicture(item) ? (
          <li key={item.itemId}>
            <button
              type="button"
              aria-label={`View ${item.name}`}
              title={item.name}
              onClick={() => setViewing(pictures.indexOf(item))}
              className="block overflow-hidden rounded-md border border-border"
            >
              <FileCardPreview item={asViewerItem(item)} className="size-16" />
            </button>
          </li>
        ) : (
          <li key={item.itemId} className="min-w-0">
            <VaultArtifactChip itemId={item.itemId} name={item.name} inset />
          </li>
        ),
      )}
      {viewing !== null && (
        <VaultFileViewer items={pictures.map(asViewerItem)} index={viewing} onIndexChange={setViewing} onClose={() => setViewing(null)} />
      )}
    </ul>
  );
}

/** Items the agent recalled for a reply, each a small button that opens it. */
export function SourceChips({ ids }: { ids: readonly string[] }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-xs font-medium text-muted-foreground">Sources</span>
      <ul className="flex flex-wrap gap-1.5">
        {ids.map((id) => (
          <li key={id}>
            <VaultSourceLink itemId={id} />
          </li>
        ))}
      </ul>
    </div>
  );
}
