// A form field whose value is one Vault file: upload a new one or choose one already saved.
// Workflow forms send the chosen id as `vault_item_id`.
import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { Button } from "../../ui";
import { vaultArtifactQuery } from "../queries";
import { DropZone } from "../screen/DropZone";
import { ExistingFilePicker } from "./ExistingFilePicker";
import { shortFileName } from "./fileTypeRefusal";
import { ChoiceSwitch, ErrorLine } from "../screen/formParts";
import { SOURCES, type FieldSource } from "./fieldSource";
import { useFieldUpload } from "./useFieldUpload";

export interface VaultItemFieldProps {
  value: string;
  accept?: string;
  maxFileBytes?: number;
  disabled?: boolean;
  onChange(id: string, name: string): void;
}

export function VaultItemField({ value, accept, maxFileBytes, disabled, onChange }: VaultItemFieldProps) {
  const [source, setSource] = useState<FieldSource>("upload");
  const [picking, setPicking] = useState(false);
  const [knownName, setKnownName] = useState<string | null>(null);
  const { upload, uploading, progress, error } = useFieldUpload(accept, "Could not upload that file.");
  const record = useQuery({ ...vaultArtifactQuery(value), enabled: !!value && knownName === null });

  if (value) {
    const name = knownName ?? record.data?.name ?? null;
    return (
      <div className="flex items-center gap-2 rounded-md border border-border px-3 py-2 text-sm">
        <span className="min-w-0 flex-1 truncate" title={name ?? undefined}>
          {name ? shortFileName(name) : "Selected file"}
        </span>
        <Button
          variant="ghost"
          size="sm"
          disabled={disabled}
          onClick={() => {
            setKnownName(null);
            onChange("", "");
          }}
        >
          Change
        </Button>
      </div>
    );
  }

  return (
    <div className="flex flex-col gap-2">
      <ChoiceSwitch<FieldSource> label="File source" options={SOURCES} value={source} disabled={disabled} onChange={setSource} />
      {source === "upload" ? (
        <>
          <DropZone
            disabled={disabled}
            busy={uploading}
            accept={accept}
            maxFileBytes={maxFileBytes}
            onFiles={async (files) => {
              const [item] = await upload(files.slice(0, 1));
              if (item) {
                setKnownName(item.name);
                onChange(item.id, item.name);
              }
            }}
          />
          {uploading && (
            <div className="flex flex-col gap-1 text-xs text-muted-foreground">
              Uploading… {progress}%
              <div role="progressbar" aria-valuenow={progress} aria-valuemin={0} aria-valuemax={100} className="h-1 rounded-full bg-muted">
                <div className="h-full rounded-full bg-primary" style={{ width: `${progress}%` }} />
              </div>
            </div>
          )}
        </>
      ) : (
        <Button variant="outline" className="self-start" disabled={disabled} onClick={() => setPicking(true)}>
          Choose existing file
        </Button>
      )}
      <ErrorLine error={error} />
      {picking && (
        <ExistingFilePicker
          chosen={[]}
          onClose={() => setPicking(false)}
          onChoose={(item) => {
            setPicking(false);
            setKnownName(item.name);
            onChange(item.id, item.name);
          }}
        />
      )}
    </div>
  );
}
