// What a drop carries. A dropped folder arrives as an entry without readable bytes; it is
// counted and left out so the user hears about it instead of an upload that fails later.

export interface Dropped {
  files: File[];
  folders: number;
}

export const FOLDER_DROPPED = "Folders can't be saved as they are. Open the folder and drop the files inside it.";

export function droppedFiles(transfer: DataTransfer): Dropped {
  const items = [...(transfer.items ?? [])].filter((item) => item.kind === "file");
  if (items.length === 0) return { files: [...transfer.files], folders: 0 };
  const dropped: Dropped = { files: [], folders: 0 };
  for (const item of items) {
    if (item.webkitGetAsEntry?.()?.isDirectory) dropped.folders++;
    else {
      const file = item.getAsFile();
      if (file) dropped.files.push(file);
    }
  }
  return dropped;
}
