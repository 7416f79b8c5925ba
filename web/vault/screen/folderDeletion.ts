// What deleting a folder says: everything below it goes too, so the dialog counts it.

export function deleteFolderText(subfolders: number, files: number): string {
  const below = subfolders === 0 ? "" : `, its ${subfolders} ${subfolders === 1 ? "subfolder" : "subfolders"}`;
  return `This deletes the folder${below} and the ${files} ${files === 1 ? "file" : "files"} inside. This can't be undone.`;
}

export const deleteFolderConfirm = (files: number) => (files > 0 ? "Delete everything" : "Delete folder");
