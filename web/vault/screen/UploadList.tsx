// The files waiting to be saved, on their way, saved or failed, with the whole queue's
// progress and a way to stop it.
import { RotateCcw, X } from "lucide-react";
import { Button, IconButton } from "../../ui";
import type { UploadEntry } from "../types";
import { entrySize, entryState, isActive, uploadHeading } from "./uploadListText";

export interface UploadListProps {
  entries: UploadEntry[];
  busy: boolean;
  progress: number;
  onRemove(id: string): void;
  onRetry(id: string): void;
  onCancel(): void;
}

function Bar({ value, label }: { value: number; label: string }) {
  return (
    <div role="progressbar" aria-label={label} aria-valuemin={0} aria-valuemax={100} aria-valuenow={value} className="h-1 overflow-hidden rounded-full bg-muted">
      <div className="h-full bg-primary transition-[width]" style={{ width: `${value}%` }} />
    </div>
  );
}

export function UploadList({ entries, busy, progress, onRemove, onRetry, onCancel }: UploadListProps) {
  if (entries.length === 0) return null;
  return (
    <section aria-label="Uploads" className="flex flex-col gap-2 rounded-lg border border-border p-3">
      <div className="flex items-center gap-3 text-sm">
        <span className="font-medium">{uploadHeading(entries, busy)}</span>
        {busy && (
          <>
            <span className="text-muted-foreground">{progress}% overall</span>
            <Button variant="ghost" size="sm" className="ml-auto" onClick={onCancel}>
              Cancel
            </Button>
          </>
        )}
      </div>
      {busy && <Bar value={progress} label="Overall progress" />}
      <ul className="flex max-h-64 flex-col gap-2 overflow-y-auto">
        {entries.map((entry) => (
          <li key={entry.id} className="flex flex-col gap-1">
            <div className="flex items-center gap-2 text-sm">
              <div className="min-w-0 flex-1">
                <p className="truncate">{entry.file.name}</p>
                <p className="text-xs text-muted-foreground">
                  {entrySize(entry)} · {entryState(entry)}
                </p>
                {entry.errorMessage && <p className="text-xs text-destructive">{entry.errorMessage}</p>}
              </div>
              {entry.phase === "error" && !busy && (
                <IconButton label={`Retry ${entry.file.name}`} icon={<RotateCcw />} size="sm" onClick={() => onRetry(entry.id)} />
              )}
              {!isActive(entry) && !busy && (
                <IconButton label={`Remove ${entry.file.name}`} icon={<X />} size="sm" onClick={() => onRemove(entry.id)} />
              )}
            </div>
            {(isActive(entry) || entry.phase === "complete") && <Bar value={entry.progress} label={`${entry.file.name} progress`} />}
          </li>
        ))}
      </ul>
    </section>
  );
}
