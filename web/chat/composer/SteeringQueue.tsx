// Messages typed while the agent works, waiting to be handed to it.
import { X } from "lucide-react";
import { IconButton } from "../../ui";
import type { SteeringEntry } from "../types";

export function SteeringQueue({ entries, onRemove }: { entries: readonly SteeringEntry[]; onRemove(id: string): void }) {
  if (entries.length === 0) return null;
  return (
    <ul aria-label="Queued messages" className="flex flex-col gap-1 px-1 pb-2">
      {entries.map((entry) => (
        <li key={entry.id} className="flex items-center gap-2 rounded-lg bg-muted px-3 py-1.5 text-sm">
          <span className="min-w-0 flex-1 truncate">{entry.text}</span>
          <IconButton size="sm" label={`Remove queued message: ${entry.text}`} tooltip={false} icon={<X />} onClick={() => onRemove(entry.id)} />
        </li>
      ))}
    </ul>
  );
}
