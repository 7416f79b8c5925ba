// The screen's title line: reload, the shares still on their way, Organize and the rest.
import { MoreHorizontal, RefreshCw } from "lucide-react";
import { Badge, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, IconButton, Tooltip } from "../../ui";
import { OrganizeButton } from "./organizing/OrganizeButton";

export interface ContextHeaderProps {
  profileId: string;
  reloading: boolean;
  firstLoad: boolean;
  /** The Vault is reachable and nothing uploads: the actions that change many files may run. */
  canChangeMany: boolean;
  pendingShares: number;
  onReload(): void;
  onShareByTag(): void;
  onPreferences(): void;
}

export const pendingSharesText = (n: number) => `${n} ${n === 1 ? "item" : "items"} pending share`;

export function ContextHeader({ profileId, reloading, firstLoad, canChangeMany, pendingShares, onReload, onShareByTag, onPreferences }: ContextHeaderProps) {
  return (
    <header className="flex items-center gap-2">
      <h1 className="text-xl font-semibold">Context</h1>
      <IconButton label="Reload context" icon={<RefreshCw className={reloading ? "animate-spin" : undefined} />} disabled={firstLoad} onClick={onReload} />
      {pendingShares > 0 && (
        <Tooltip content={pendingSharesText(pendingShares)}>
          <span className="inline-flex items-center gap-1.5 text-xs text-muted-foreground">
            <Badge label={pendingSharesText(pendingShares)} variant="secondary">
              {pendingShares}
            </Badge>
            <span aria-hidden="true" className="hidden lg:inline">
              {pendingSharesText(pendingShares)}
            </span>
          </span>
        </Tooltip>
      )}
      <div className="ml-auto flex items-center gap-2">
        <OrganizeButton profileId={profileId} disabled={!canChangeMany} />
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <IconButton label="More actions" icon={<MoreHorizontal />} />
          </DropdownMenuTrigger>
          <DropdownMenuContent>
            <DropdownMenuItem disabled={!canChangeMany} onSelect={onShareByTag}>
              Share by tag
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={onPreferences}>Preferences</DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      </div>
    </header>
  );
}
