// The spreadsheet a workflow form's table field expands into. The dialog and its button are
// small; the grid itself is fetched when first needed.
export type { GridColumn, GridRow } from "./types";
export { ExpandTableButton, type ExpandTableButtonProps } from "./ExpandTableButton";
export { SpreadsheetGridDialog, type SpreadsheetGridDialogProps } from "./SpreadsheetGridDialog";
