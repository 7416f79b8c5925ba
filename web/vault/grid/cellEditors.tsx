// The editors a cell opens: a text area for text, a choice list for a column of options, and a
// list of check boxes for a column that takes several of them. Each keeps its draft with the
// grid and says when to save or drop it; `settled` makes sure that happens once, since taking
// an editor away can still deliver it a late blur.
import { useEffect, useRef, type FocusEvent, type KeyboardEvent } from "react";
import { cx } from "../../ui";
import { cellChoices, cellText } from "./cellValues";
import type { GridColumn } from "./types";

export interface CellEditorProps {
  column: GridColumn;
  value: unknown;
  /** Keeps the edited value as the cell's draft without saving it. */
  onDraft(value: unknown): void;
  /** Saves the draft and closes; `refocus` puts the keyboard back on the cell. */
  onCommit(refocus: boolean): void;
  /** Saves this value at once and closes. */
  onSave(value: unknown): void;
  /** Drops the draft and closes. */
  onCancel(refocus: boolean): void;
}

// Editors open over the cell and may grow past it, so a short row still gets room to type.
const popOver = "absolute top-0 left-0 z-10 w-full min-w-56 border-2 border-ring bg-popover text-popover-foreground shadow-lg outline-none";

function useSettled() {
  const settled = useRef(false);
  useEffect(() => {
    settled.current = false;
    return () => {
      settled.current = true;
    };
  }, []);
  return (action: () => void) => {
    if (settled.current) return;
    settled.current = true;
    action();
  };
}

function isCommitKey(event: KeyboardEvent) {
  return event.key === "Enter" && (event.ctrlKey || event.metaKey);
}

/** Text: Ctrl or Cmd with Enter saves, as does leaving the field (Tab saves and moves on); Escape drops the change. */
export function TextCellEditor({ column, value, onDraft, onCommit, onCancel }: CellEditorProps) {
  const settle = useSettled();
  return (
    <textarea
      aria-label={column.label}
      autoFocus
      value={cellText(value)}
      onFocus={(event) => {
        const end = event.currentTarget.value.length;
        event.currentTarget.setSelectionRange(end, end);
      }}
      onChange={(event) => onDraft(event.target.value)}
      onBlur={() => settle(() => onCommit(false))}
      onKeyDown={(event) => {
        if (event.key === "Escape") settle(() => onCancel(true));
        else if (isCommitKey(event)) settle(() => onCommit(true));
        // A plain Enter is a new line here, not the grid's "save".
        else if (event.key !== "Enter") return;
        event.stopPropagation();
        if (isCommitKey(event) || event.key === "Escape") event.preventDefault();
      }}
      className={cx(popOver, "min-h-full resize-none h-30 px-2 py-1.5 text-[13px] leading-snug")}
    />
  );
}

/** One option: choosing it saves at once; leaving without choosing changes nothing. */
export function ChoiceCellEditor({ column, value, onSave, onCancel }: CellEditorProps) {
  const settle = useSettled();
  const current = cellText(value);
  const options = column.options ?? [];
  return (
    <select
      aria-label={column.label}
      autoFocus
      value={current}
      onChange={(event) => settle(() => onSave(event.target.value))}
      onBlur={() => settle(() => onCancel(false))}
      onKeyDown={(event) => {
        if (event.key !== "Escape") return;
        event.stopPropagation();
        settle(() => onCancel(true));
      }}
      className={cx(popOver, "h-9 px-2 text-[13px]")}
    >
      {current === "" && <option value="" />}
      {/* A value the options no longer list stays visible rather than being swapped silently. */}
      {current !== "" && !options.includes(current) && <option value={current}>{current}</option>}
      {options.map((option) => (
        <option key={option} value={option}>
          {option}
        </option>
      ))}
    </select>
  );
}

/** Several options, ticked in a list at most eight rows high; saved when the list loses focus. */
export function ChoicesCellEditor({ column, value, onDraft, onCommit, onCancel }: CellEditorProps) {
  const settle = useSettled();
  const chosen = cellChoices(value);
  const options = column.options ?? [];
  // Values the options do not list are kept and can be unticked, never dropped unseen.
  const listed = [...options, ...chosen.filter((choice) => !options.includes(choice))];
  const toggle = (option: string, on: boolean) => {
    const next = new Set(chosen);
    if (on) next.add(option);
    else next.delete(option);
    onDraft(listed.filter((entry) => next.has(entry)));
  };
  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (event.currentTarget.contains(event.relatedTarget as Node | null)) return;
    settle(() => onCommit(false));
  };
  return (
    <div
      role="group"
      aria-label={column.label}
      onBlur={onBlur}
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.stopPropagation();
          settle(() => onCancel(true));
        } else if (event.key === "Enter") {
          event.stopPropagation();
          event.preventDefault();
          settle(() => onCommit(true));
        }
      }}
      className={cx(popOver, "max-h-64 overflow-y-auto py-1 select-none")}
    >
      {listed.map((option, index) => (
        <label key={option} className="flex h-8 cursor-pointer items-center gap-2 px-2 text-[13px] hover:bg-accent">
          <input
            type="checkbox"
            autoFocus={index === 0}
            checked={chosen.includes(option)}
            onChange={(event) => toggle(option, event.target.checked)}
            className="size-4 accent-primary"
          />
          <span className="truncate">{option}</span>
        </label>
      ))}
    </div>
  );
}
