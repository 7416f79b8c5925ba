// The strip of tabs over the board, each with its count, and the "Customize tabs" menu that
// shows, hides, moves, renames and deletes them.
import { Settings2 } from "lucide-react";
import { useState } from "react";
import { cx, Dialog, DialogClose, Button, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger, focusRing, IconButton, TextField } from "../ui";

import { useSavedTabTotal } from "./taskHooks";
import {
  canHide,
  defaultTabConfig,
  deleteTab,
  hideTab,
  moveTab,
  renameTab,
  savedTabOf,
  showTab,
  tabLabel,
  visibleTabs,
} from "./tabConfig";
import { tabCount } from "./tabCounts";
import type { BoardCounts, SavedTab, TabConfig } from "./types";
import { defaultView } from "./boardQuery";

export interface TabStripProps {
  config: TabConfig;
  openTab: string;
  counts: BoardCounts | undefined;
  onOpen(id: string): void;
  onChange(config: TabConfig): void;
}

function SavedTabCount({ tab }: { tab: SavedTab }) {
  const total = useSavedTabTotal({ ...defaultView(tab.base), search: tab.search, categories: tab.categories, people: tab.people, with: tab.with });
  return <Count value={tabCount(tab.id, undefined, total.data)} />;
}

function Count({ value }: { value: number | null }) {
  if (value === null) return null;
  return <span className="rounded-full bg-muted-foreground/15 px-1.5 text-xs tabular-nums">{value}</span>;
}

export function TabStrip({ config, openTab, counts, onOpen, onChange }: TabStripProps) {
  const [renaming, setRenaming] = useState<SavedTab | null>(null);
  const visible = visibleTabs(config);
  const hidden = config.order.filter((id) => config.hidden.includes(id));
  const current = openTab;
  const currentSaved = savedTabOf(config, current);
  const label = tabLabel(config, current);
  return (
    <div className="flex items-center gap-2 border-b border-border">
      <div role="tablist" aria-label="Task lists" className="flex min-w-0 flex-1 gap-1 overflow-x-auto">
        {visible.map((id) => {
          const saved = savedTabOf(config, id);
          return (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={id === openTab}
              onClick={() => onOpen(id)}
              className={cx(
                "flex shrink-0 items-center gap-1.5 border-b-2 px-3 py-2 text-sm font-medium",
                focusRing,
                id === openTab ? "border-primary text-foreground" : "border-transparent text-muted-foreground hover:text-foreground",
              )}
            >
              {tabLabel(config, id)}
              {saved ? <SavedTabCount tab={saved} /> : <Count value={tabCount(id, counts)} />}
            </button>
          );
        })}
      </div>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <IconButton label="Customize tabs" icon={<Settings2 aria-hidden="true" />} />
        </DropdownMenuTrigger>
        <DropdownMenuContent>
          {hidden.map((id) => (
            <DropdownMenuItem key={id} onSelect={() => onChange(showTab(config, id))}>
              Show tab: {tabLabel(config, id)}
            </DropdownMenuItem>
          ))}
          {hidden.length > 0 && <DropdownMenuSeparator />}
          {currentSaved && <DropdownMenuItem onSelect={() => setRenaming(currentSaved)}>Rename “{label}”…</DropdownMenuItem>}
          <DropdownMenuItem disabled={visible.indexOf(current) <= 0} onSelect={() => onChange(moveTab(config, current, "left"))}>
            Move left
          </DropdownMenuItem>
          <DropdownMenuItem disabled={visible.indexOf(current) >= visible.length - 1} onSelect={() => onChange(moveTab(config, current, "right"))}>
            Move right
          </DropdownMenuItem>
          {canHide(config, current) && <DropdownMenuItem onSelect={() => onChange(hideTab(config, current))}>Hide “{label}”</DropdownMenuItem>}
          {currentSaved && (
            <DropdownMenuItem destructive onSelect={() => onChange(deleteTab(config, current))}>
              Delete “{label}”
            </DropdownMenuItem>
          )}
          <DropdownMenuSeparator />
          <DropdownMenuItem onSelect={() => onChange(defaultTabConfig())}>Reset tabs</DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      {renaming && (
        <RenameTabDialog
          tab={renaming}
          onClose={() => setRenaming(null)}
          onRename={(name) => {
            onChange(renameTab(config, renaming.id, name));
            setRenaming(null);
          }}
        />
      )}
    </div>
  );
}

function RenameTabDialog({ tab, onClose, onRename }: { tab: SavedTab; onClose(): void; onRename(name: string): void }) {
  const [name, setName] = useState(tab.label);
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Rename tab"
      footer={
        <>
          <DialogClose asChild>
            <Button variant="outline">Cancel</Button>
          </DialogClose>
          <Button disabled={!name.trim()} onClick={() => onRename(name)}>
            Save
          </Button>
        </>
      }
    >
      <TextField label="Name" value={name} placeholder="Clients · due this week" onChange={(event) => setName(event.target.value)} autoFocus />
    </Dialog>
  );
}

