// The small square that stands for a file on cards: its extension in capitals, emphasised for
// the office and PDF formats people look for first, or a document icon when the name has none.
import { FileText } from "lucide-react";
import { cx } from "../../ui";
import { extensionOf } from "./mediaKind";

const EMPHASISED = new Set(["pdf", "doc", "docx", "xls", "xlsx", "csv", "ppt", "pptx"]);

/** What the tile shows for a file name: at most four capitals, and whether they stand out. */
export function fileTileLabel(name: string): { text: string; emphasised: boolean } | null {
  const extension = extensionOf(name);
  if (!extension) return null;
  return { text: extension.slice(0, 4).toUpperCase(), emphasised: EMPHASISED.has(extension) };
}

export function FileTile({ name, className }: { name: string; className?: string }) {
  const label = fileTileLabel(name);
  return (
    <span
      aria-hidden="true"
      className={cx(
        "flex size-9 shrink-0 items-center justify-center rounded-md border text-[0.625rem] font-bold tracking-wide",
        label?.emphasised ? "border-primary bg-primary text-primary-foreground" : "border-border bg-muted text-muted-foreground",
        className,
      )}
    >
      {label ? label.text : <FileText className="size-4" />}
    </span>
  );
}
