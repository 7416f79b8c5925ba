// A table field opened over the whole window: its label and description, "Add row" when the
// field takes new rows, the spreadsheet, and "Continue" when the form can be sent from here.
import * as DialogPrimitive from "@radix-ui/react-dialog";
import { Plus, X } from "lucide-react";
import { useEffect, useState } from "react";
import { Button, IconButton, isEditableTarget, Spinner } from "../../ui";
import { emptyRow } from "./cellValues";
import { loadSpreadsheetGrid } from "./loadSpreadsheetGrid";
import type { GridColumn, GridRow } from "./types";

export const GRID_LOAD_FAILED_TEXT = "The spreadsheet could not be loaded. Check your connection, then close this and expand the table again.";

export interface SpreadsheetGridDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** The table field's label: the dialog's title. */
  label: string;
  description?: string;
  columns: readonly GridColumn[];
  rows: readonly GridRow[];
  disabled?: boolean;
  onRowsChange(rows: GridRow[]): void;
  /** The field lets the user add rows. */
  rowsAddable?: boolean;
  /** Given when the form can be submitted from the dialog. */
  onContinue?(): void;
  /** The run is resuming after "Continue". */
  continuing?: boolean;
}

type GridComponent = Awaited<ReturnType<typeof loadSpreadsheetGrid>>["SpreadsheetGrid"];
type GridLoad = { status: "loading" } | { status: "ready"; Grid: GridComponent } | { status: "failed" };

function useSpreadsheetGrid(): GridLoad {
  const [load, setLoad] = useState<GridLoad>({ status: "loading" });
  useEffect(() => {
    let current = true;
    loadSpreadsheetGrid().then(
      (module) => current && setLoad({ status: "ready", Grid: module.SpreadsheetGrid }),
      (error: unknown) => {
        console.error("[grid] the spreadsheet did not load", error);
        if (current) setLoad({ status: "failed" });
      },
    );
    return () => {
      current = false;
    };
  }, []);
  return load;
}

function GridArea(props: Pick<SpreadsheetGridDialogProps, "label" | "columns" | "rows" | "disabled" | "onRowsChange">) {
  const load = useSpreadsheetGrid();
  if (load.status === "loading") {
    return (
      <div className="flex h-full items-center justify-center gap-2 text-sm text-muted-foreground">
        <Spinner size="md" />
        Loading…
      </div>
    );
  }
  if (load.status === "failed") {
    return (
      <p role="alert" className="flex h-full items-center justify-center px-6 text-center text-sm text-muted-foreground">
        {GRID_LOAD_FAILED_TEXT}
      </p>
    );
  }
  const { Grid } = load;
  return <Grid label={props.label} columns={props.columns} rows={props.rows} disabled={props.disabled} onChange={props.onRowsChange} />;
}

export function SpreadsheetGridDialog({
  open,
  onOpenChange,
  label,
  description,
  columns,
  rows,
  disabled = false,
  onRowsChange,
  rowsAddable = false,
  onContinue,
  continuing = false,
}: SpreadsheetGridDialogProps) {
  return (
    <DialogPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Content
          {...(description ? {} : { "aria-describedby": undefined })}
          // Escape in an open cell editor drops the edit; it must not close the whole table too.
          onEscapeKeyDown={(event) => isEditableTarget(event.target) && event.preventDefault()}
          // The dialog itself takes the keyboard, so no button lights up as if it had been chosen.
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            (event.currentTarget as HTMLElement).focus();
          }}
          className="fixed inset-0 z-50 flex flex-col bg-background text-foreground outline-none"
        >
          <header className="flex flex-col gap-1 border-b border-border py-3 pr-14 pl-4">
            <DialogPrimitive.Title className="text-lg leading-6 font-semibold">{label}</DialogPrimitive.Title>
            {description && <DialogPrimitive.Description className="text-sm text-muted-foreground">{description}</DialogPrimitive.Description>}
          </header>
          {rowsAddable && (
            <div className="flex px-4 pt-3">
              <Button
                variant="outline"
                size="sm"
                icon={<Plus />}
                disabled={disabled || continuing}
                onClick={() => onRowsChange([...rows, emptyRow(columns)])}
              >
                Add row
              </Button>
            </div>
          )}
          <div className="min-h-0 flex-1 p-4">
            <GridArea label={label} columns={columns} rows={rows} disabled={disabled || continuing} onRowsChange={onRowsChange} />
          </div>
          {onContinue && (
            <footer className="flex justify-end border-t border-border px-4 py-3">
              <Button busy={continuing} onClick={onContinue}>
                Continue
              </Button>
            </footer>
          )}
          {/* Last in the tab order: Tab from the top reaches the table before "Close". */}
          <DialogPrimitive.Close asChild>
            <IconButton label="Close" icon={<X />} size="sm" tooltip={false} className="absolute top-3 right-3" />
          </DialogPrimitive.Close>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}
