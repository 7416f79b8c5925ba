// "Folders" › the way down to the open place; each user folder on the way can be opened.
import { ChevronRight } from "lucide-react";
import { Fragment } from "react";
import type { FolderRecord } from "../types";
import { customKey, type FolderKey } from "./folderKeys";

export interface BreadcrumbProps {
  /** The user folders down to the open one; empty for other places. */
  path: FolderRecord[];
  /** The open place's label where it is not a user folder. */
  label: string | null;
  onOpen(key: FolderKey | null): void;
}

const crumb = "rounded px-1 text-muted-foreground hover:bg-accent hover:text-foreground";

export function Breadcrumb({ path, label, onOpen }: BreadcrumbProps) {
  const last = path.length > 0 ? path[path.length - 1].name : label;
  return (
    <nav aria-label="Breadcrumb" className="flex min-w-0 flex-wrap items-center gap-1 text-sm">
      <button type="button" className={crumb} onClick={() => onOpen(null)}>
        Folders
      </button>
      {path.slice(0, -1).map((folder) => (
        <Fragment key={folder.id}>
          <ChevronRight aria-hidden="true" className="size-3.5 text-muted-foreground" />
          <button type="button" className={crumb} onClick={() => onOpen(customKey(folder.id))}>
            {folder.name}
          </button>
        </Fragment>
      ))}
      <ChevronRight aria-hidden="true" className="size-3.5 text-muted-foreground" />
      <span aria-current="page" className="truncate px-1 font-medium">
        {last}
      </span>
    </nav>
  );
}
