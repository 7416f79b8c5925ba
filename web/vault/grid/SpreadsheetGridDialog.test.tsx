import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadSpreadsheetGrid } from "./loadSpreadsheetGrid";
import { GRID_LOAD_FAILED_TEXT, SpreadsheetGridDialog, type SpreadsheetGridDialogProps } from "./SpreadsheetGridDialog";
import type { SpreadsheetGridProps } from "./SpreadsheetGrid";

// The grid library needs a real browser; here a stand-in shows what the dialog hands it.
function StandInGrid({ rows, disabled }: SpreadsheetGridProps) {
  return <textarea aria-label="Grid" readOnly value={`${rows.length} rows${disabled ? ", disabled" : ""}`} />;
}

vi.mock("./loadSpreadsheetGrid", () => ({ loadSpreadsheetGrid: vi.fn() }));

beforeEach(() => {
  vi.mocked(loadSpreadsheetGrid).mockResolvedValue({ SpreadsheetGrid: StandInGrid });
});
afterEach(cleanup);

const columns = [
  { key: "name", label: "Name", editable: true },
  { key: "tags", label: "Tags", editable: true, options: ["a"], multiple: true },
];

function openDialog(props: Partial<SpreadsheetGridDialogProps> = {}) {
  const handlers = { onOpenChange: vi.fn(), onRowsChange: vi.fn() };
  render(<SpreadsheetGridDialog open label="Line items" columns={columns} rows={[{ name: "x", tags: [] }]} {...handlers} {...props} />);
  return { ...handlers, user: userEvent.setup() };
}

describe("SpreadsheetGridDialog", () => {
  it("is titled with the field's label and described by its description", async () => {
    openDialog({ description: "Check each line." });
    const dialog = screen.getByRole("dialog", { name: "Line items" });
    expect(dialog.getAttribute("aria-describedby")).toBe(screen.getByText("Check each line.").id);
    expect(((await screen.findByRole("textbox", { name: "Grid" })) as HTMLTextAreaElement).value).toBe("1 rows");
  });

  it("adds a row with an empty text in every column", async () => {
    const { onRowsChange, user } = openDialog({ rowsAddable: true });
    await user.click(screen.getByRole("button", { name: "Add row" }));
    expect(onRowsChange).toHaveBeenCalledWith([
      { name: "x", tags: [] },
      { name: "", tags: "" },
    ]);
  });

  it.each([
    ["the field takes no new rows", {}],
    ["nothing about the field may change", { rowsAddable: true, disabled: true }],
  ])("offers no new row when %s", (_case, props) => {
    openDialog(props);
    const add = screen.queryByRole("button", { name: "Add row" });
    expect(add === null || (add as HTMLButtonElement).disabled).toBe(true);
  });

  it("offers Continue only when the form can be sent from here, busy while the run resumes", async () => {
    const onContinue = vi.fn();
    openDialog();
    expect(screen.queryByRole("button", { name: "Continue" })).toBeNull();
    cleanup();
    const { user } = openDialog({ onContinue });
    await user.click(screen.getByRole("button", { name: "Continue" }));
    expect(onContinue).toHaveBeenCalledOnce();
    cleanup();
    openDialog({ onContinue, continuing: true });
    const busy = screen.getByRole("button", { name: /Continue/ }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    expect(busy.getAttribute("aria-busy")).toBe("true");
    expect(((await screen.findByRole("textbox", { name: "Grid" })) as HTMLTextAreaElement).value).toBe("1 rows, disabled");
  });

  it("closes with its button and with Escape, but not on Escape inside a cell editor", async () => {
    const { onOpenChange, user } = openDialog();
    (await screen.findByRole("textbox", { name: "Grid" })).focus();
    await user.keyboard("{Escape}");
    expect(onOpenChange).not.toHaveBeenCalled();
    screen.getByRole("dialog").focus();
    await user.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenLastCalledWith(false);
    onOpenChange.mockClear();
    await user.click(screen.getByRole("button", { name: "Close" }));
    expect(onOpenChange).toHaveBeenLastCalledWith(false);
  });

  it("says so when the grid cannot be fetched", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.mocked(loadSpreadsheetGrid).mockRejectedValue(new TypeError("Failed to fetch dynamically imported module"));
    openDialog();
    expect((await screen.findByRole("alert")).textContent).toBe(GRID_LOAD_FAILED_TEXT);
  });
});
