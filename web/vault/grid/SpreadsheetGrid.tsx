// The spreadsheet a table field opens into: a frozen column of row numbers, one resizable
// column per field, text wrapped in rows the user can make taller or shorter, editing in place,
// copy and paste of plain text, and the fill handle. Loaded on first use: the grid library and
// its styles stay out of the first screen.
import "react-data-grid/lib/styles.css";
import "./SpreadsheetGrid.css";
import { useCallback, useMemo, useRef, useState, type ClipboardEvent, type ComponentType } from "react";
import { DataGrid, type Column, type RenderEditCellProps } from "react-data-grid";
import { isEditableTarget } from "../../ui";
import { ChoiceCellEditor, ChoicesCellEditor, TextCellEditor, type CellEditorProps } from "./cellEditors";
import { cellText, editorKindOf, isColumnEditable, withCell, type EditorKind } from "./cellValues";
import { filledRow } from "./fillCells";
import { pasteIntoRows } from "./pasteCells";
import { DEFAULT_ROW_HEIGHT, HEADER_ROW_HEIGHT } from "./rowHeights";
import { RowNumberCell } from "./RowNumberCell";
import type { GridColumn, GridRow } from "./types";

export interface SpreadsheetGridProps {
  columns: readonly GridColumn[];
  rows: readonly GridRow[];
  disabled?: boolean;
  onChange(rows: GridRow[]): void;
  /** The grid's accessible name. */
  label?: string;
}

/** A row as the grid holds it: the form's row with its place and height beside it. */
interface SheetRow {
  index: number;
  height: number;
  values: GridRow;
}

const NUMBER_COLUMN_KEY = "velto-row-number";
const NUMBER_COLUMN_WIDTH = 44;
const FIELD_COLUMN_MIN_WIDTH = 120;

const EDITORS: Record<EditorKind, ComponentType<CellEditorProps>> = {
  text: TextCellEditor,
  choice: ChoiceCellEditor,
  choices: ChoicesCellEditor,
};

function withValue(row: SheetRow, key: string, value: unknown): SheetRow {
  return { ...row, values: withCell(row.values, key, value) };
}

function editCell(column: GridColumn) {
  const Editor = EDITORS[editorKindOf(column)];
  return function renderEditCell({ row, onRowChange, onClose }: RenderEditCellProps<SheetRow>) {
    return (
      <Editor
        column={column}
        value={row.values[column.key]}
        onDraft={(value) => onRowChange(withValue(row, column.key, value))}
        onCommit={(refocus) => onClose(true, refocus)}
        onSave={(value) => onRowChange(withValue(row, column.key, value), true)}
        onCancel={(refocus) => onClose(false, refocus)}
      />
    );
  };
}

function CellText({ value }: { value: unknown }) {
  const text = cellText(value);
  return (
    <div title={text || undefined} className="h-full overflow-hidden py-1.5 leading-snug break-words whitespace-pre-wrap">
      {text}
    </div>
  );
}

function fieldColumn(column: GridColumn, disabled: boolean): Column<SheetRow> {
  const editable = isColumnEditable(column, disabled);
  return {
    key: column.key,
    name: column.label,
    // Equal shares of the width, never narrower than the minimum; a resized column keeps its width.
    width: `minmax(${FIELD_COLUMN_MIN_WIDTH}px, 1fr)`,
    minWidth: FIELD_COLUMN_MIN_WIDTH,
    resizable: true,
    editable,
    renderEditCell: editable ? editCell(column) : undefined,
    renderHeaderCell: () => (
      <div title={column.label} className="line-clamp-2 font-semibold tracking-wide break-words whitespace-normal [font-variant-caps:small-caps]">
        {column.label}
      </div>
    ),
    renderCell: ({ row }) => <CellText value={row.values[column.key]} />,
  };
}

export function SpreadsheetGrid({ columns, rows, disabled = false, onChange, label }: SpreadsheetGridProps) {
  const [heights, setHeights] = useState<ReadonlyMap<number, number>>(new Map());
  const resizeRow = useCallback((index: number, height: number) => {
    setHeights((current) => new Map(current).set(index, height));
  }, []);

  const sheetRows = useMemo(
    () => rows.map((values, index): SheetRow => ({ index, values, height: heights.get(index) ?? DEFAULT_ROW_HEIGHT })),
    [rows, heights],
  );

  const gridColumns = useMemo(
    (): Column<SheetRow>[] => [
      {
        key: NUMBER_COLUMN_KEY,
        name: "",
        frozen: true,
        width: NUMBER_COLUMN_WIDTH,
        minWidth: NUMBER_COLUMN_WIDTH,
        maxWidth: NUMBER_COLUMN_WIDTH,
        cellClass: "velto-sheet-number",
        headerCellClass: "velto-sheet-number",
        renderCell: ({ row, tabIndex }) => (
          <RowNumberCell index={row.index} height={row.height} tabIndex={tabIndex} onResize={(height) => resizeRow(row.index, height)} />
        ),
      },
      ...columns.map((column) => fieldColumn(column, disabled)),
    ],
    [columns, disabled, resizeRow],
  );

  // Where the keyboard is: pasting starts there. Column 0 is the row numbers, so a paste
  // there fills the row from its first field.
  const active = useRef<{ rowIndex: number; columnIndex: number } | null>(null);

  const onPaste = (event: ClipboardEvent<HTMLDivElement>) => {
    // Inside an open editor the text goes into the editor as usual.
    if (disabled || isEditableTarget(event.target) || !active.current) return;
    const text = event.clipboardData.getData("text/plain");
    if (text === "") return;
    event.preventDefault();
    const pasted = pasteIntoRows(rows, columns, active.current, text, disabled);
    if (pasted !== rows) onChange([...pasted]);
  };

  return (
    <div className="h-full min-h-0" onPaste={onPaste}>
      <DataGrid<SheetRow, unknown, number>
        aria-label={label}
        className="velto-sheet"
        columns={gridColumns}
        rows={sheetRows}
        rowKeyGetter={(row) => row.index}
        rowHeight={(row) => row.height}
        headerRowHeight={HEADER_ROW_HEIGHT}
        onRowsChange={(next) => onChange(next.map((row) => row.values))}
        onActivePositionChange={({ rowIdx, row, column }) => {
          active.current = row && column ? { rowIndex: rowIdx, columnIndex: Math.max(0, column.idx - 1) } : null;
        }}
        onCellKeyDown={(args, event) => {
          // Ctrl or Cmd with V pastes into the grid; without this the grid would open an editor for it.
          if (args.mode === "ACTIVE" && (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "v") event.preventGridDefault();
        }}
        onCellCopy={({ row, column }, event) => {
          if (isEditableTarget(event.target)) return;
          const text = column.key === NUMBER_COLUMN_KEY ? String(row.index + 1) : cellText(row.values[column.key]);
          event.clipboardData.setData("text/plain", text);
          event.preventDefault();
        }}
        onFill={
          disabled
            ? undefined
            : ({ columnKey, sourceRow, targetRow }) => {
                const values = filledRow(columns, columnKey, sourceRow.values, targetRow.values);
                return values === targetRow.values ? targetRow : { ...targetRow, values };
              }
        }
      />
    </div>
  );
}
