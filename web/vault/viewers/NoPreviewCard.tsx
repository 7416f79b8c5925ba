// What a file gets when it cannot be shown: its name, why, and the ways to still reach it.
import { FileText } from "lucide-react";
import { buttonClassName } from "../../ui";
import type { PreviewContent, ViewerItem } from "../types";
import { OpenInAppButton } from "./OpenInAppButton";

export const NO_PREVIEW_TEXT = "Preview isn’t available for this file type.";

export function couldNotPreviewText(reason: string): string {
  return `This file couldn’t be previewed: ${reason}`;
}

export interface NoPreviewCardProps {
  item: ViewerItem;
  /** The loaded bytes: their object URL for the download link, the bytes for "Open in app". */
  content: Pick<PreviewContent, "url" | "blob">;
  /** Why a conversion failed; without it the kind simply has no viewer. */
  reason?: string;
}

export function NoPreviewCard({ item, content, reason }: NoPreviewCardProps) {
  return (
    <div className="flex h-full items-center justify-center p-6">
      <div className="flex max-w-sm flex-col items-center gap-3 rounded-lg border border-border bg-card p-6 text-center text-card-foreground">
        <FileText aria-hidden="true" className="size-10 text-muted-foreground" />
        <p className="font-medium break-all">{item.title}</p>
        <p className="text-sm text-muted-foreground">{reason ? couldNotPreviewText(reason) : NO_PREVIEW_TEXT}</p>
        <div className="flex gap-2">
          <a href={content.url} download={item.title} className={buttonClassName("primary", "sm")}>
            Download
          </a>
          <OpenInAppButton item={item} loadBytes={async () => content.blob} />
        </div>
      </div>
    </div>
  );
}
