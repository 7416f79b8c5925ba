import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { RowNumberCell } from "./RowNumberCell";

afterEach(cleanup);

function renderCell(height: number) {
  const onResize = vi.fn();
  const onGridKey = vi.fn();
  render(
    <div onKeyDown={onGridKey}>
      <RowNumberCell index={2} height={height} tabIndex={0} onResize={onResize} />
    </div>,
  );
  return { onResize, onGridKey, handle: screen.getByRole("separator", { name: "Resize row 3" }) };
}

describe("RowNumberCell", () => {
  it("numbers rows from 1 and says the handle's height", () => {
    const { handle } = renderCell(76);
    expect(screen.getByText("3")).toBeTruthy();
    expect(handle.getAttribute("aria-valuenow")).toBe("76");
  });

  it("sizes the row with the keys, keeping them from moving through the grid", async () => {
    const { onResize, onGridKey, handle } = renderCell(76);
    handle.focus();
    await userEvent.keyboard("{ArrowDown}{End}");
    expect(onResize.mock.calls).toEqual([[84], [480]]);
    expect(onGridKey).not.toHaveBeenCalled();
    await userEvent.keyboard("{ArrowRight}");
    expect(onGridKey).toHaveBeenCalledOnce();
  });

  it("follows a drag from where it started, within the bounds", () => {
    const { onResize, handle } = renderCell(100);
    handle.setPointerCapture = vi.fn();
    fireEvent.pointerDown(handle, { pointerId: 1, pointerType: "mouse", button: 0, clientY: 300 });
    fireEvent.pointerMove(handle, { pointerId: 1, clientY: 350 });
    fireEvent.pointerMove(handle, { pointerId: 1, clientY: 0 });
    fireEvent.pointerUp(handle, { pointerId: 1, clientY: 0 });
    fireEvent.pointerMove(handle, { pointerId: 1, clientY: 500 });
    expect(onResize.mock.calls).toEqual([[150], [32]]);
  });
});
