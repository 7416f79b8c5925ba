// A dashed area that takes dropped files and, as a button, opens the file chooser. Used on the
// Context screen, in the Vault file fields and wherever files are saved.
import { Upload } from "lucide-react";
import { useId, useRef, useState, type DragEvent, type KeyboardEvent } from "react";
import { cx } from "../../ui";
import { droppedFiles } from "./droppedFiles";
import { dropCaption } from "./uploadListText";

export interface DropZoneProps {
  disabled?: boolean;
  busy?: boolean;
  maxFileBytes?: number;
  accept?: string;
  showLabel?: boolean;
  onFiles(files: File[]): void;
  /** A drop that held folders; they are not passed on. */
  onFolders?(count: number): void;
}

// A click that follows a drop at once is the end of the drag, not a request for the chooser.
const CLICK_AFTER_DROP_MS = 300;

export function DropZone({ disabled = false, busy = false, maxFileBytes, accept, showLabel = false, onFiles, onFolders }: DropZoneProps) {
  const input = useRef<HTMLInputElement>(null);
  const lastDrop = useRef(0);
  const [over, setOver] = useState(false);
  const inputId = useId();
  const inert = disabled || busy;

  const choose = () => {
    if (inert || Date.now() - lastDrop.current < CLICK_AFTER_DROP_MS) return;
    input.current?.click();
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    // The screen behind takes drops too; this one is handled here.
    event.stopPropagation();
    setOver(false);
    if (inert) return;
    lastDrop.current = Date.now();
    const dropped = droppedFiles(event.dataTransfer);
    if (dropped.folders > 0) onFolders?.(dropped.folders);
    if (dropped.files.length > 0) onFiles(dropped.files);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    choose();
  };

  return (
    <div className="flex flex-col gap-1.5">
      {showLabel && <span className="text-sm font-medium">Files</span>}
      <label htmlFor={inputId} className="sr-only">
        Choose a file to save
      </label>
      <input
        ref={input}
        id={inputId}
        type="file"
        multiple
        accept={accept}
        hidden
        onChange={(event) => {
          const files = [...(event.target.files ?? [])];
          event.target.value = "";
          if (files.length > 0) onFiles(files);
        }}
      />
      <div
        role="button"
        tabIndex={inert ? -1 : 0}
        aria-disabled={inert || undefined}
        data-drop-zone
        onClick={choose}
        onKeyDown={onKeyDown}
        onDragOver={(event) => {
          event.preventDefault();
          if (!inert) setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={onDrop}
        className={cx(
          "flex flex-col items-center gap-1 rounded-xl border-2 border-dashed border-border px-4 py-6 text-center transition-colors",
          inert ? "cursor-not-allowed opacity-60" : "cursor-pointer hover:bg-accent/50",
          over && "border-primary bg-primary/5",
        )}
      >
        <Upload aria-hidden="true" className="size-5 text-muted-foreground" />
        <span className="text-sm font-medium">{busy ? "Saving…" : "Drop a file here or choose one"}</span>
        <span className="text-xs text-muted-foreground">{dropCaption(accept, maxFileBytes)}</span>
      </div>
    </div>
  );
}
