// A form field whose value is a list of Vault files: uploads join the list, existing files
// are toggled in the picker, and each chosen file can be removed.
import { useState } from "react";
import { Button } from "../../ui";
import { DropZone } from "../screen/DropZone";
import { ExistingFilePicker } from "./ExistingFilePicker";
import { shortFileName } from "./fileTypeRefusal";
import { ChoiceSwitch, ErrorLine } from "../screen/formParts";
import { SOURCES, type FieldSource } from "./fieldSource";
import { useFieldUpload } from "./useFieldUpload";

export interface VaultItemMultiFieldProps {
  value: string[];
  disabled?: boolean;
  onChange(ids: string[]): void;
}

export function VaultItemMultiField({ value, disabled, onChange }: VaultItemMultiFieldProps) {
  const [source, setSource] = useState<FieldSource>("upload");
  const [picking, setPicking] = useState(false);
  const [names, setNames] = useState<Record<string, string>>({});
  const { upload, uploading, error } = useFieldUpload(undefined, "Could not upload those files.");
  const remember = (entries: Array<{ id: string; name: string }>) =>
    setNames((current) => ({ ...current, ...Object.fromEntries(entries.map((entry) => [entry.id, entry.name])) }));

  return (
    <div className="flex flex-col gap-2">
      {value.length > 0 && (
        <ul className="flex flex-col gap-1">
          {value.map((id) => (
            <li key={id} className="flex items-center gap-2 rounded-md border border-border px-3 py-1.5 text-sm">
              <span className="min-w-0 flex-1 truncate">{names[id] ? shortFileName(names[id]) : "Selected file"}</span>
              <Button variant="ghost" size="sm" disabled={disabled} onClick={() => onChange(value.filter((other) => other !== id))}>
                Remove
              </Button>
            </li>
          ))}
        </ul>
      )}
      <ChoiceSwitch<FieldSource> label="File source" options={SOURCES} value={source} disabled={disabled} onChange={setSource} />
      {source === "upload" ? (
        <DropZone
          disabled={disabled}
          busy={uploading}
          onFiles={async (files) => {
            const items = await upload(files);
            if (items.length === 0) return;
            remember(items);
            onChange([...value, ...items.map((item) => item.id).filter((id) => !value.includes(id))]);
          }}
        />
      ) : (
        <Button variant="outline" className="self-start" disabled={disabled} onClick={() => setPicking(true)}>
          Choose existing file
        </Button>
      )}
      {uploading && <p className="text-xs text-muted-foreground">Uploading…</p>}
      <ErrorLine error={error} />
      {picking && (
        <ExistingFilePicker
          chosen={value}
          onClose={() => setPicking(false)}
          onChoose={(item) => {
            remember([item]);
            onChange(value.includes(item.id) ? value.filter((id) => id !== item.id) : [...value, item.id]);
          }}
        />
      )}
    </div>
  );
}
