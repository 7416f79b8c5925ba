import { describe, expect, it } from "vitest";
import { buildFolderTree } from "../../folderTree";
import type { FolderRecord } from "../../types";
import { folderChoices } from "./FolderChoiceDialog";

const folder = (id: string, parent: string | null = null): FolderRecord => ({ id, name: id, parent_id: parent, position: 0, created_at: "" });
// Work › Clients › Acme, Work › Plans, Home
const tree = buildFolderTree([folder("Work"), folder("Clients", "Work"), folder("Acme", "Clients"), folder("Plans", "Work"), folder("Home")]);

describe("where a folder may move", () => {
  it.each([
    [undefined, ["Home 0", "Work 0", "Clients 1", "Acme 2", "Plans 1"]],
    ["Clients", ["Home 0", "Work 0", "Plans 1"]], // never into itself or below it
    ["Work", ["Home 0"]],
    ["Acme", ["Home 0", "Work 0", "Clients 1", "Plans 1"]],
  ])("moving %s offers %j", (moving, offered) => {
    expect(folderChoices(tree, moving).map((choice) => `${choice.label} ${choice.depth}`)).toEqual(offered);
  });
});
