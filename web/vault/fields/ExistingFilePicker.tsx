// "Choose existing file": the user's most recent files, narrowed as they type. Up and Down
// move the highlight (round the ends), Enter chooses, Escape closes.
import { useQuery } from "@tanstack/react-query";
import { Check } from "lucide-react";
import { useEffect, useMemo, useState, type KeyboardEvent } from "react";
import { cx, Dialog, Spinner } from "../../ui";
import { useProfiles } from "../../account/profiles/profileContext";
import { friendlyAreaErrorMessage } from "../../platform/errors/friendlyError";
import { mayHaveMoreMentions } from "../mentionSearch";
import { vaultMentionItemsQuery } from "../queries";
import type { VaultItemRecord } from "../types";

const TYPING_PAUSE_MS = 150;

function useDebounced(text: string): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    // Clearing the box shows everything at once; typing waits for a pause.
    const timer = setTimeout(() => setSettled(text), text.trim() === "" ? 0 : TYPING_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [text]);
  return settled;
}

export interface ExistingFilePickerProps {
  chosen: readonly string[];
  onChoose(item: VaultItemRecord): void;
  onClose(): void;
}

export function ExistingFilePicker({ chosen, onChoose, onClose }: ExistingFilePickerProps) {
  const { activeProfileId } = useProfiles();
  const [text, setText] = useState("");
  const query = useDebounced(text).trim();
  const results = useQuery({ ...vaultMentionItemsQuery(activeProfileId ?? "", query), enabled: !!activeProfileId });
  const [highlight, setHighlight] = useState(0);

  const items = useMemo(() => {
    const found = results.data ?? [];
    const picked = new Set(chosen);
    return [...found.filter((item) => picked.has(item.id)), ...found.filter((item) => !picked.has(item.id))];
  }, [results.data, chosen]);
  useEffect(() => setHighlight(0), [query]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (items.length === 0) return;
    if (event.key === "ArrowDown") setHighlight((index) => (index + 1) % items.length);
    else if (event.key === "ArrowUp") setHighlight((index) => (index - 1 + items.length) % items.length);
    else if (event.key === "Enter") onChoose(items[Math.min(highlight, items.length - 1)]);
    else return;
    event.preventDefault();
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title="Choose existing file" size="lg">
      <input
        type="search"
        autoFocus
        aria-label="Search your saved files"
        placeholder="Search your saved files…"
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
        className="h-9 w-full rounded-md border border-input bg-background px-3 text-sm"
      />
      <div className="max-h-80 overflow-y-auto">
        {results.isLoading ? (
          <p className="flex items-center gap-2 py-4 text-sm text-muted-foreground">
            <Spinner size="sm" /> Loading…
          </p>
        ) : results.isError ? (
          <p role="alert" className="py-4 text-sm text-destructive">
            {friendlyAreaErrorMessage("savedItems", results.error, "Could not load saved files.")}
          </p>
        ) : items.length === 0 ? (
          <p className="py-4 text-sm text-muted-foreground">{query ? "No files match" : "No saved files yet"}</p>
        ) : (
          <ul role="listbox" aria-label="Saved files" className="flex flex-col">
            {items.map((item, index) => {
              const isChosen = chosen.includes(item.id);
              return (
                <li
                  key={item.id}
                  role="option"
                  aria-selected={index === highlight}
                  onMouseEnter={() => setHighlight(index)}
                  onClick={() => onChoose(item)}
                  className={cx("flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-sm", index === highlight && "bg-accent")}
                >
                  <span className="min-w-0 flex-1 truncate">{item.name}</span>
                  {isChosen && <Check aria-label="Chosen" className="size-4 text-primary" />}
                </li>
              );
            })}
          </ul>
        )}
      </div>
      {mayHaveMoreMentions(results.data ?? []) && (
        <p className="text-xs text-muted-foreground">Showing the 100 most recent files. Search to narrow it down.</p>
      )}
    </Dialog>
  );
}
