import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState, type ComponentType } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ChoiceCellEditor, ChoicesCellEditor, TextCellEditor, type CellEditorProps } from "./cellEditors";
import type { GridColumn } from "./types";

afterEach(cleanup);

/**
 * An editor as the grid holds it: the draft lives outside the editor. The editor stays on the
 * page after it saves or cancels, as it does in the grid until the grid draws again, so a late
 * blur reaches it. `saved` records what was saved, `cancelled` each time it was dropped.
 */
function openEditor(Editor: ComponentType<CellEditorProps>, column: GridColumn, initial: unknown) {
  const saved = vi.fn();
  const cancelled = vi.fn();
  function Cell() {
    const [draft, setDraft] = useState(initial);
    return (
      <>
        <Editor
          column={column}
          value={draft}
          onDraft={setDraft}
          onCommit={(refocus) => saved(draft, refocus)}
          onSave={(value) => saved(value, true)}
          onCancel={cancelled}
        />
        <button type="button">Elsewhere</button>
      </>
    );
  }
  render(<Cell />);
  return { saved, cancelled, user: userEvent.setup() };
}

const note: GridColumn = { key: "note", label: "Note", editable: true };
const status: GridColumn = { key: "status", label: "Status", editable: true, options: ["Open", "Done"] };
const tags: GridColumn = { key: "tags", label: "Tags", editable: true, options: ["red", "green", "blue"], multiple: true };

describe("TextCellEditor", () => {
  it.each([
    ["Ctrl+Enter saves and returns to the cell", " more{Control>}{Enter}{/Control}", ["one more", true]],
    ["Cmd+Enter saves too", " more{Meta>}{Enter}{/Meta}", ["one more", true]],
    ["a plain Enter starts a new line", "{Enter}two{Control>}{Enter}{/Control}", ["one\ntwo", true]],
    ["Shift+Enter starts a new line", "{Shift>}{Enter}{/Shift}two{Control>}{Enter}{/Control}", ["one\ntwo", true]],
  ])("%s", async (_case, keys, [text, refocus]) => {
    const { saved, cancelled, user } = openEditor(TextCellEditor, note, "one");
    await user.keyboard(keys);
    expect(saved).toHaveBeenCalledExactlyOnceWith(text, refocus);
    expect(cancelled).not.toHaveBeenCalled();
  });

  it("types at the end of the text it opens with", async () => {
    const { saved, user } = openEditor(TextCellEditor, note, ["a", "b"]);
    await user.keyboard("c{Control>}{Enter}{/Control}");
    expect(saved).toHaveBeenCalledWith("a, bc", true);
  });

  it("saves when it loses focus, leaving the focus where the user went", async () => {
    const { saved, user } = openEditor(TextCellEditor, note, "one");
    await user.keyboard("!");
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    expect(saved).toHaveBeenCalledExactlyOnceWith("one!", false);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Elsewhere" }));
  });

  it("drops the change on Escape, and a blur after it saves nothing", async () => {
    const { saved, cancelled, user } = openEditor(TextCellEditor, note, "one");
    await user.keyboard(" more{Escape}");
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    expect(cancelled).toHaveBeenCalledExactlyOnceWith(true);
    expect(saved).not.toHaveBeenCalled();
  });

  it("keeps Enter and Escape from reaching the grid around it", async () => {
    const outside = vi.fn();
    const { user } = openEditor(TextCellEditor, note, "one");
    document.body.addEventListener("keydown", outside);
    await user.keyboard("{Enter}{Escape}");
    document.body.removeEventListener("keydown", outside);
    expect(outside).not.toHaveBeenCalled();
  });
});

describe("ChoiceCellEditor", () => {
  it("saves a choice as soon as it is made", async () => {
    const { saved, user } = openEditor(ChoiceCellEditor, status, "Open");
    await user.selectOptions(screen.getByRole("combobox", { name: "Status" }), "Done");
    expect(saved).toHaveBeenCalledExactlyOnceWith("Done", true);
  });

  it("changes nothing when left without a choice", async () => {
    const { saved, cancelled, user } = openEditor(ChoiceCellEditor, status, "Open");
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    expect(saved).not.toHaveBeenCalled();
    expect(cancelled).toHaveBeenCalledExactlyOnceWith(false);
  });

  it.each([
    ["an empty value offers the empty choice", "", ["", "Open", "Done"]],
    ["a chosen value does not", "Open", ["Open", "Done"]],
    ["a value the options no longer list stays shown", "Archived", ["Archived", "Open", "Done"]],
  ])("%s", (_case, value, offered) => {
    openEditor(ChoiceCellEditor, status, value);
    const list = screen.getByRole("combobox", { name: "Status" });
    expect(within(list).getAllByRole("option").map((option) => option.getAttribute("value"))).toEqual(offered);
    expect((list as HTMLSelectElement).value).toBe(value);
  });
});

describe("ChoicesCellEditor", () => {
  it("saves the ticked choices, in the order of the options, when the list loses focus", async () => {
    const { saved, user } = openEditor(ChoicesCellEditor, tags, ["blue"]);
    await user.click(screen.getByRole("checkbox", { name: "red" }));
    await user.click(screen.getByRole("checkbox", { name: "green" }));
    await user.click(screen.getByRole("checkbox", { name: "blue" }));
    expect(saved).not.toHaveBeenCalled();
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    expect(saved).toHaveBeenCalledExactlyOnceWith(["red", "green"], false);
  });

  it("drops the ticks on Escape, and a blur after it saves nothing", async () => {
    const { saved, cancelled, user } = openEditor(ChoicesCellEditor, tags, ["blue"]);
    await user.click(screen.getByRole("checkbox", { name: "red" }));
    await user.keyboard("{Escape}");
    await user.click(screen.getByRole("button", { name: "Elsewhere" }));
    expect(cancelled).toHaveBeenCalledExactlyOnceWith(true);
    expect(saved).not.toHaveBeenCalled();
  });

  it("opens on an empty text as nothing ticked, and keeps a choice the options no longer list", () => {
    openEditor(ChoicesCellEditor, tags, "");
    expect(screen.getAllByRole("checkbox").filter((box) => (box as HTMLInputElement).checked)).toEqual([]);
    cleanup();
    openEditor(ChoicesCellEditor, tags, ["gone"]);
    expect((screen.getByRole("checkbox", { name: "gone" }) as HTMLInputElement).checked).toBe(true);
  });
});
