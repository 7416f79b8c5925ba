// The home screen's "More actions" menu.
import { EyeOff, MoreHorizontal, Workflow } from "lucide-react";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, iconButtonClassName, Tooltip } from "../../ui";

export interface HomeActionsProps {
  onIncognito(): void;
  /** Set in a workflow's thread: opens that workflow's runs. */
  onOpenWorkflow?: () => void;
}

export function HomeActions({ onIncognito, onOpenWorkflow }: HomeActionsProps) {
  return (
    <DropdownMenu>
      <Tooltip content="More actions">
        <DropdownMenuTrigger aria-label="More actions" className={iconButtonClassName("ghost", "md")}>
          <MoreHorizontal aria-hidden="true" />
        </DropdownMenuTrigger>
      </Tooltip>
      <DropdownMenuContent>
        <DropdownMenuItem icon={<EyeOff />} onSelect={onIncognito}>
          New incognito chat
        </DropdownMenuItem>
        {onOpenWorkflow ? (
          <DropdownMenuItem icon={<Workflow />} onSelect={onOpenWorkflow}>
            Open workflow
          </DropdownMenuItem>
        ) : null}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
