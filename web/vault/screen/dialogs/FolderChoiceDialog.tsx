// Where to put something: a list of places, indented by depth, one chosen at a time. Serves
// moving an item ("Automatic (by category)" and every folder) and moving a folder ("Top
// level" and every folder outside its own sub-tree).
import { useState } from "react";
import { cx, Dialog } from "../../../ui";
import { DialogActions, ErrorLine } from "../formParts";
import { friendlyAreaErrorMessage } from "../../../platform/errors/friendlyError";
import type { FolderNode } from "../../types";

export interface FolderChoice {
  id: string | null;
  label: string;
  depth: number;
}

/** Every folder of the tree in order, leaving out `exclude` and everything below it. */
export function folderChoices(tree: readonly FolderNode[], exclude?: string): FolderChoice[] {
  const out: FolderChoice[] = [];
  const walk = (nodes: readonly FolderNode[], depth: number) => {
    for (const node of nodes) {
      if (node.folder.id === exclude) continue;
      out.push({ id: node.folder.id, label: node.folder.name, depth });
      walk(node.children, depth + 1);
    }
  };
  walk(tree, 0);
  return out;
}

export interface FolderChoiceDialogProps {
  title: string;
  choices: FolderChoice[];
  /** Where the thing is now, so choosing it again does nothing; undefined for many things at once. */
  current?: string | null;
  submitLabel: string;
  busyLabel: string;
  failure: string;
  onSubmit(folderId: string | null): Promise<void>;
  onClose(): void;
}

export function FolderChoiceDialog({ title, choices, current, submitLabel, busyLabel, failure, onSubmit, onClose }: FolderChoiceDialogProps) {
  const [chosen, setChosen] = useState<string | null | undefined>(current);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async () => {
    setBusy(true);
    setError(null);
    try {
      await onSubmit(chosen ?? null);
      onClose();
    } catch (failed) {
      setError(friendlyAreaErrorMessage("savedItems", failed, failure));
      setBusy(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && !busy && onClose()}
      title={title}
      size="sm"
      footer={
        <DialogActions submitLabel={submitLabel} busyLabel={busyLabel} busy={busy} disabled={chosen === undefined || chosen === current} onSubmit={submit} />
      }
    >
      <div role="radiogroup" aria-label={title} className="flex max-h-72 flex-col gap-0.5 overflow-y-auto">
        {choices.map((choice) => (
          <button
            key={choice.id ?? "none"}
            type="button"
            role="radio"
            aria-checked={chosen === choice.id}
            onClick={() => setChosen(choice.id)}
            style={{ paddingLeft: 8 + choice.depth * 16 }}
            className={cx(
              "rounded-md py-1.5 pr-2 text-left text-sm hover:bg-accent",
              chosen === choice.id && "bg-primary/10 font-medium text-foreground",
            )}
          >
            {choice.label}
          </button>
        ))}
      </div>
      <ErrorLine error={error} />
    </Dialog>
  );
}
