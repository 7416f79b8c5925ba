// "Expand", beside the label of a table field that has rows: opens the field in the
// spreadsheet dialog. Pointing at it starts fetching the grid so the dialog opens ready.
import { Maximize2 } from "lucide-react";
import { Button } from "../../ui";
import { loadSpreadsheetGrid } from "./loadSpreadsheetGrid";

export interface ExpandTableButtonProps {
  onClick(): void;
  disabled?: boolean;
}

export function ExpandTableButton({ onClick, disabled }: ExpandTableButtonProps) {
  const prefetch = () => void loadSpreadsheetGrid().catch(() => {});
  return (
    <Button variant="ghost" size="sm" icon={<Maximize2 />} disabled={disabled} onClick={onClick} onPointerEnter={prefetch} onFocus={prefetch}>
      Expand
    </Button>
  );
}
