import { describe, expect, it } from "vitest";
import { deleteFolderConfirm, deleteFolderText } from "./folderDeletion";

describe("deleting a folder says what goes with it", () => {
  it.each([
    [0, 0, "This deletes the folder and the 0 files inside. This can't be undone.", "Delete folder"],
    [0, 1, "This deletes the folder and the 1 file inside. This can't be undone.", "Delete everything"],
    [1, 3, "This deletes the folder, its 1 subfolder and the 3 files inside. This can't be undone.", "Delete everything"],
    [4, 0, "This deletes the folder, its 4 subfolders and the 0 files inside. This can't be undone.", "Delete folder"],
  ])("%i subfolders, %i files", (subfolders, files, text, confirm) => {
    expect(deleteFolderText(subfolders, files)).toBe(text);
    expect(deleteFolderConfirm(files)).toBe(confirm);
  });
});
