// Sharing everything in a folder, or everything with chosen tags, with chosen contacts: a
// standing grant, which by default also shares what is added later.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { X } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { Button, Checkbox, Dialog, IconButton } from "../../../ui";
import { DialogActions, ErrorLine } from "../formParts";
import { reportError } from "../../../platform/errors/reportError";
import { track } from "../../../telemetry/analytics";
import { previewScope, shareByScope, type ShareScope } from "../../scopeSharing";
import type { FolderRecord, VaultItemView } from "../../types";
import { contactMatches, documentsText, tagCounts, type ShareContact } from "./scopeChoices";
import { shareContactsQuery } from "./shareContactsQuery";

export interface ShareScopeDialogProps {
  profileId: string;
  /** A folder to share; without one the dialog shares by tag. */
  folder?: FolderRecord;
  items: readonly VaultItemView[];
  onClose(): void;
}

function Picker<T>({ label, search, empty, loading, options, render, onPick }: {
  label: string;
  search: string;
  empty: string;
  loading: boolean;
  options: (text: string) => T[];
  render(option: T): React.ReactNode;
  onPick(option: T): void;
}) {
  const [text, setText] = useState("");
  const shown = options(text);
  return (
    <div className="flex flex-col gap-1 rounded-md border border-border p-2">
      <input
        type="search"
        aria-label={search}
        placeholder={search}
        value={text}
        onChange={(event) => setText(event.target.value)}
        className="h-8 rounded-md border border-input bg-background px-2 text-sm"
      />
      {loading ? (
        <p className="p-1 text-sm text-muted-foreground">{label}</p>
      ) : shown.length === 0 ? (
        <p className="p-1 text-sm text-muted-foreground">{text.trim() ? "No matches." : empty}</p>
      ) : (
        <ul className="max-h-40 overflow-y-auto">
          {shown.map((option, index) => (
            <li key={index}>
              <button type="button" onClick={() => onPick(option)} className="w-full rounded px-2 py-1 text-left text-sm hover:bg-accent">
                {render(option)}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Chips<T>({ chosen, label, onRemove }: { chosen: T[]; label(option: T): string; onRemove(option: T): void }) {
  return (
    <div className="flex flex-wrap gap-1">
      {chosen.map((option) => (
        <span key={label(option)} className="inline-flex items-center gap-1 rounded-full bg-muted py-0.5 pr-1 pl-2 text-xs">
          {label(option)}
          <IconButton label={`Remove ${label(option)}`} icon={<X />} size="sm" tooltip={false} className="size-5" onClick={() => onRemove(option)} />
        </span>
      ))}
    </div>
  );
}

export function ShareScopeDialog({ profileId, folder, items, onClose }: ShareScopeDialogProps) {
  const client = useQueryClient();
  const [tags, setTags] = useState<string[]>([]);
  const [people, setPeople] = useState<ShareContact[]>([]);
  const [addingTag, setAddingTag] = useState(false);
  const [addingPeople, setAddingPeople] = useState(false);
  const [includeLater, setIncludeLater] = useState(true);
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const contacts = useQuery(shareContactsQuery(profileId));
  const scope: ShareScope = folder ? { by: "folder", folderId: folder.id } : { by: "tags", tags };
  const previewing = folder !== undefined || tags.length > 0;
  const preview = useQuery({
    queryKey: ["vault", profileId, "scope-preview", scope] as const,
    queryFn: () => previewScope(scope),
    enabled: previewing,
  });
  const allTags = tagCounts(items);

  const share = async () => {
    if (!folder && tags.length === 0) return setProblem("Choose at least one tag");
    if (people.length === 0) return setProblem("Select at least one contact");
    setProblem(null);
    setBusy(true);
    try {
      await shareByScope(client, profileId, people.map((person) => person.userId), scope, includeLater);
      track("file_shared", { action: "shared_by_tag", recipients: people.length });
      toast.success(folder ? `Shared "${folder.name}".` : "Shared by tag.");
      onClose();
    } catch (error) {
      reportError(error, { fallback: "Could not share by tag" });
      setBusy(false);
    }
  };

  const matching = preview.isError
    ? "Could not preview matching documents."
    : preview.isLoading || !preview.data
      ? folder
        ? "Counting documents…"
        : "Checking matches…"
      : folder
        ? `${documentsText(preview.data.length)} in this folder.`
        : `Matching: ${documentsText(preview.data.length)}`;

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && !busy && onClose()}
      title={folder ? `Share "${folder.name}"` : "Share by tag"}
      size="md"
      footer={<DialogActions submitLabel="Share" busyLabel="Sharing…" busy={busy} onSubmit={share} />}
    >
      <div className="flex flex-col gap-4">
        {!folder && (
          <section className="flex flex-col gap-2">
            <div className="flex items-center justify-between text-sm font-medium">
              Tags ({tags.length})
              <Button variant="ghost" size="sm" onClick={() => setAddingTag((open) => !open)}>
                Add tag
              </Button>
            </div>
            <Chips chosen={tags} label={(tag) => tag} onRemove={(tag) => setTags(tags.filter((other) => other !== tag))} />
            {addingTag && (
              <Picker
                label="Loading tags…"
                search="Search tags"
                empty="No tags yet. Add tags to items first."
                loading={false}
                options={(text) => allTags.filter((entry) => !tags.includes(entry.tag) && entry.tag.includes(text.trim().toLowerCase()))}
                render={(entry) => (
                  <span className="flex justify-between">
                    {entry.tag} <span className="text-muted-foreground">{entry.count}</span>
                  </span>
                )}
                onPick={(entry) => setTags([...tags, entry.tag])}
              />
            )}
          </section>
        )}
        {previewing && (
          <p role="status" className="text-sm text-muted-foreground">
            {matching}
          </p>
        )}
        <section className="flex flex-col gap-2">
          <div className="flex items-center justify-between text-sm font-medium">
            Share with ({people.length})
            <Button variant="ghost" size="sm" onClick={() => setAddingPeople((open) => !open)}>
              Add people
            </Button>
          </div>
          <Chips chosen={people} label={(person) => person.label} onRemove={(person) => setPeople(people.filter((other) => other !== person))} />
          {addingPeople && (
            <Picker
              label="Loading contacts…"
              search="Search contacts"
              empty="No Velto contacts yet. Connect with people in the Contacts tab first."
              loading={contacts.isLoading}
              options={(text) => (contacts.data ?? []).filter((person) => !people.includes(person) && contactMatches(person, text))}
              render={(person) => (
                <span className="flex flex-col">
                  {person.label}
                  {person.email && <span className="text-xs text-muted-foreground">{person.email}</span>}
                </span>
              )}
              onPick={(person) => setPeople([...people, person])}
            />
          )}
        </section>
        <Checkbox
          label={folder ? "Keep sharing items added later" : "Include future items with this tag"}
          checked={includeLater}
          onCheckedChange={(checked) => setIncludeLater(checked === true)}
        />
        <ErrorLine error={problem} />
      </div>
    </Dialog>
  );
}
