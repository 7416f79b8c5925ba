// The "+" beside the text box: files from disk, a saved file by "@", or a command by "/".
import { AtSign, Paperclip, Plus, Slash } from "lucide-react";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, iconButtonClassName, Tooltip } from "../../ui";

export interface AddMenuProps {
  disabled: boolean;
  inputEmpty: boolean;
  onChooseFiles(): void;
  onReference(): void;
  onCommand(): void;
}

export function AddMenu({ disabled, inputEmpty, onChooseFiles, onReference, onCommand }: AddMenuProps) {
  return (
    <DropdownMenu>
      <Tooltip content="Add">
        <DropdownMenuTrigger disabled={disabled} aria-label="Add" className={iconButtonClassName("ghost", "md")}>
          <Plus aria-hidden="true" />
        </DropdownMenuTrigger>
      </Tooltip>
      <DropdownMenuContent align="start" side="top" onCloseAutoFocus={(event) => event.preventDefault()}>
        <DropdownMenuItem icon={<Paperclip />} onSelect={onChooseFiles}>
          Add photos &amp; files
        </DropdownMenuItem>
        <DropdownMenuItem icon={<AtSign />} onSelect={onReference}>
          Reference one of your files
        </DropdownMenuItem>
        {inputEmpty ? (
          <DropdownMenuItem icon={<Slash />} onSelect={onCommand}>
            Run a command
          </DropdownMenuItem>
        ) : null}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
