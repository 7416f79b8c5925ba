// "New tab": a name, the built-in tab it narrows, who, which categories and words to match.
// "Velto" can only be picked for Working; changing the base clears it.
import { useState } from "react";
import { useConnectedContacts } from "../people/contactHooks";
import { contactName } from "../people/contactText";
import { Button, Checkbox, Dialog, DialogClose, TextField } from "../ui";
import { inputClassName } from "../ui/inputStyles";
import { BUILT_IN_LABELS, BUILT_IN_TABS, savedTabFrom } from "./tabConfig";
import { useTaskCategories } from "./taskHooks";
import type { SavedTab } from "./types";

export type SavedTabFields = Omit<SavedTab, "id">;

export function SavedTabDialog({ initial, onClose, onSave }: { initial: SavedTabFields; onClose(): void; onSave(fields: SavedTabFields): void }) {
  const [fields, setFields] = useState<SavedTabFields>(initial);
  const connected = useConnectedContacts();
  const categories = useTaskCategories();
  const people = (connected.data ?? []).filter((contact) => contact.velto_user_id);
  const change = (part: Partial<SavedTabFields>) => setFields((current) => savedTabFrom({ ...current, ...part, label: part.label ?? current.label }, "draft"));
  const toggle = (list: string[], value: string) => (list.includes(value) ? list.filter((v) => v !== value) : [...list, value]);
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="New tab"
      description="A tab is a list you come back to: what it shows, and who or what it is about."
      footer={
        <>
          <DialogClose asChild>
            <Button variant="outline">Cancel</Button>
          </DialogClose>
          <Button disabled={!fields.label.trim()} onClick={() => onSave(fields)}>
            Save tab
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <TextField label="Name" placeholder="Priya's work, Tax this month…" value={fields.label} onChange={(event) => setFields({ ...fields, label: event.target.value })} autoFocus />
        <label className="flex flex-col gap-1.5 text-sm font-medium">
          Show
          <select className={inputClassName(false)} value={fields.base} onChange={(event) => change({ base: event.target.value as SavedTab["base"] })}>
            {BUILT_IN_TABS.map((tab) => (
              <option key={tab} value={tab}>
                {BUILT_IN_LABELS[tab]}
              </option>
            ))}
          </select>
        </label>
        <fieldset className="flex flex-col gap-1.5">
          <legend className="text-sm font-medium">Who</legend>
          {fields.base === "working" && (
            <Checkbox label="Velto" checked={fields.with === "velto"} onCheckedChange={(on) => change({ with: on === true ? "velto" : "anyone", people: [] })} />
          )}
          {people.map((contact) => (
            <Checkbox
              key={contact.id}
              label={contactName(contact)}
              checked={fields.people.includes(contact.velto_user_id!)}
              onCheckedChange={() => change({ people: toggle(fields.people, contact.velto_user_id!), with: "anyone" })}
            />
          ))}
        </fieldset>
        <fieldset className="flex flex-col gap-1.5">
          <legend className="text-sm font-medium">Category</legend>
          {(categories.data ?? []).map((category) => (
            <Checkbox
              key={category.slug}
              label={category.label}
              checked={fields.categories.includes(category.slug)}
              onCheckedChange={() => change({ categories: toggle(fields.categories, category.slug) })}
            />
          ))}
        </fieldset>
        <TextField label="Words to match (optional)" placeholder="board, GST, invoice…" value={fields.search} onChange={(event) => setFields({ ...fields, search: event.target.value })} />
      </div>
    </Dialog>
  );
}
