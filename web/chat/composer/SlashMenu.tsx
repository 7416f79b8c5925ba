// The "Commands" menu over (or under) the composer while the input names commands.
import { cx } from "../../ui";
import type { SlashCommand } from "./slashCommands";

export interface SlashMenuProps {
  id: string;
  commands: readonly SlashCommand[];
  highlight: number;
  below: boolean;
  onRun(command: SlashCommand): void;
  onHighlight(index: number): void;
}

export const commandOptionId = (menuId: string, index: number) => `${menuId}-${index}`;

export function SlashMenu({ id, commands, highlight, below, onRun, onHighlight }: SlashMenuProps) {
  return (
    <div
      className={cx(
        "absolute inset-x-0 z-30 overflow-hidden rounded-xl border border-border bg-popover text-popover-foreground shadow-lg",
        below ? "top-full mt-2" : "bottom-full mb-2",
      )}
    >
      <p className="px-3 pt-2 pb-1 text-xs font-medium text-muted-foreground" id={`${id}-label`}>
        Commands
      </p>
      <ul role="listbox" id={id} aria-labelledby={`${id}-label`} className="max-h-72 overflow-y-auto p-1">
        {commands.map((command, index) => (
          <li
            key={command.name}
            id={commandOptionId(id, index)}
            role="option"
            aria-selected={index === highlight}
            className={cx("flex cursor-default items-baseline gap-2 rounded-md px-2 py-1.5 text-sm", index === highlight && "bg-accent text-accent-foreground")}
            onMouseEnter={() => onHighlight(index)}
            // Keep the caret in the text box: a click must not blur it first.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => onRun(command)}
          >
            <span className="font-medium">/{command.name}</span>
            {command.argHint ? <span className="text-muted-foreground">{command.argHint}</span> : null}
            <span className="ml-auto truncate text-muted-foreground">{command.description}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
