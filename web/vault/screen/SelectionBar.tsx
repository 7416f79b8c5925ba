// While items are checked: how many, all of this page at once, and what to do with them.
import { Button, Checkbox } from "../../ui";

export interface SelectionBarProps {
  count: number;
  /** Whether every item of the page is checked. */
  allChecked: boolean;
  canMove: boolean;
  onCheckAll(checked: boolean): void;
  onRemove(): void;
  onMove(): void;
  onClear(): void;
}

export function SelectionBar({ count, allChecked, canMove, onCheckAll, onRemove, onMove, onClear }: SelectionBarProps) {
  return (
    <div
      role="toolbar"
      aria-label="Selected files"
      className="fixed bottom-6 left-1/2 z-40 flex -translate-x-1/2 items-center gap-3 rounded-full border border-border bg-popover px-4 py-2 text-sm shadow-lg"
    >
      <Checkbox
        aria-label="Select all on this page"
        checked={allChecked ? true : "indeterminate"}
        onCheckedChange={(checked) => onCheckAll(checked === true)}
      />
      <span className="font-medium">{count} selected</span>
      {canMove && (
        <Button variant="outline" size="sm" onClick={onMove}>
          Move
        </Button>
      )}
      <Button variant="destructive" size="sm" onClick={onRemove}>
        Remove
      </Button>
      <Button variant="ghost" size="sm" onClick={onClear}>
        Clear selection
      </Button>
    </div>
  );
}
