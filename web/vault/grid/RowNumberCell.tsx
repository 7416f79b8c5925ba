// The frozen first cell of a row: its number from 1, and under it the handle that makes the
// row taller or shorter, by dragging or with the arrow keys, Home and End.
import { useRef, type PointerEvent } from "react";
import { draggedRowHeight, MAX_ROW_HEIGHT, MIN_ROW_HEIGHT, rowHeightAfterKey } from "./rowHeights";

export interface RowNumberCellProps {
  /** The row's index from 0. */
  index: number;
  height: number;
  /** The grid's roving tab stop for content inside cells. */
  tabIndex: number;
  onResize(height: number): void;
}

export function RowNumberCell({ index, height, tabIndex, onResize }: RowNumberCellProps) {
  const drag = useRef<{ startY: number; startHeight: number } | null>(null);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.pointerType === "mouse" && event.button !== 0) return;
    // Keeps the grid from selecting the cell and the browser from selecting text.
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { startY: event.clientY, startHeight: height };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (drag.current) onResize(draggedRowHeight(drag.current.startHeight, drag.current.startY, event.clientY));
  };
  const endDrag = () => {
    drag.current = null;
  };
  const number = index + 1;
  return (
    <div className="relative h-full pt-1.5 text-center text-xs text-muted-foreground tabular-nums">
      {number}
      <div
        role="separator"
        aria-orientation="horizontal"
        aria-label={`Resize row ${number}`}
        aria-valuemin={MIN_ROW_HEIGHT}
        aria-valuemax={MAX_ROW_HEIGHT}
        aria-valuenow={height}
        tabIndex={tabIndex}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onLostPointerCapture={endDrag}
        onKeyDown={(event) => {
          const next = rowHeightAfterKey(height, event.key, event.shiftKey);
          if (next === null) return;
          // Up and Down size the row here instead of moving to the next cell.
          event.preventDefault();
          event.stopPropagation();
          onResize(next);
        }}
        className="absolute inset-x-1 bottom-0 flex h-2.5 cursor-row-resize items-end justify-center outline-none after:mb-0.5 after:h-1 after:w-5 after:rounded-full after:bg-border hover:after:bg-ring focus-visible:after:bg-ring"
      />
    </div>
  );
}
