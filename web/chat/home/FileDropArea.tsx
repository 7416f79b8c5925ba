// The conversation area takes files dropped on it while the composer can take them; a drag
// that carries files lights the area up.
import { useRef, useState, type DragEvent, type ReactNode } from "react";
import { cx } from "../../ui";

const carriesFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

export interface FileDropAreaProps {
  enabled: boolean;
  onFiles(files: File[]): void;
  className?: string;
  children: ReactNode;
}

export function FileDropArea({ enabled, onFiles, className, children }: FileDropAreaProps) {
  const [over, setOver] = useState(false);
  // Entering a child fires "dragleave" on the parent; counting keeps the highlight steady.
  const depth = useRef(0);
  const accept = (event: DragEvent) => enabled && carriesFiles(event);
  return (
    <div
      className={cx("relative", className)}
      data-drop-target={over || undefined}
      onDragEnter={(event) => {
        if (!accept(event)) return;
        event.preventDefault();
        depth.current += 1;
        setOver(true);
      }}
      onDragOver={(event) => {
        if (!accept(event)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = "copy";
      }}
      onDragLeave={() => {
        depth.current = Math.max(0, depth.current - 1);
        if (depth.current === 0) setOver(false);
      }}
      onDrop={(event) => {
        depth.current = 0;
        setOver(false);
        if (!accept(event)) return;
        event.preventDefault();
        const files = Array.from(event.dataTransfer.files);
        if (files.length > 0) onFiles(files);
      }}
    >
      {children}
      {over ? (
        <div aria-hidden="true" className="pointer-events-none absolute inset-0 z-20 rounded-2xl border-2 border-dashed border-primary bg-primary/5" />
      ) : null}
    </div>
  );
}
