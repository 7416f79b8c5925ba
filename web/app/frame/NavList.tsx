// The navigation entries, shared by the sidebar and the drawer.
import { LayoutGrid, ListChecks, Settings, Users, Workflow, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Badge, cx, focusRing, Tooltip } from "../../ui";
import { useAppStore } from "../../navigation/appStore";
import { isNavItemActive, waitingLabel, type NavItem, type NavItemId } from "./navItems";
import { useNavPrefetch } from "./useNavPrefetch";

const ICONS: Record<Exclude<NavItemId, "home">, LucideIcon> = {
  tasks: ListChecks,
  people: Users,
  pages: LayoutGrid,
  workflows: Workflow,
  settings: Settings,
};

export function NavIcon({ id }: { id: NavItemId }) {
  if (id === "home") return <img src="/icon-192.png" alt="" className="size-5 shrink-0 rounded-md" />;
  const Icon = ICONS[id];
  return <Icon aria-hidden="true" className="size-5 shrink-0" />;
}

export interface NavEntryProps {
  item: NavItem;
  badge?: number;
  /** Icons only (the collapsed sidebar): the label moves into a tooltip. */
  compact?: boolean;
  /** Drawn in place of the icon and label (the drawer's account row). */
  children?: ReactNode;
}

export function NavEntry({ item, badge = 0, compact = false, children }: NavEntryProps) {
  const appView = useAppStore((state) => state.appView);
  const navigate = useAppStore((state) => state.navigate);
  const prefetch = useNavPrefetch();
  const active = isNavItemActive(item.id, appView);

  const button = (
    <button
      type="button"
      aria-current={active ? "page" : undefined}
      aria-label={compact ? (badge > 0 ? `${item.label}, ${waitingLabel(badge)}` : item.label) : undefined}
      onClick={() => navigate(item.view)}
      onMouseEnter={() => prefetch(item.view)}
      onFocus={() => prefetch(item.view)}
      className={cx(
        "relative flex w-full items-center gap-3 rounded-lg px-2.5 py-2 text-left text-sm font-medium transition-colors",
        focusRing,
        compact && "justify-center px-0",
        active ? "bg-foreground/10 text-foreground" : "text-sidebar-foreground/80 hover:bg-foreground/5 hover:text-foreground",
      )}
    >
      {children ?? (
        <>
          <NavIcon id={item.id} />
          {!compact && <span className="min-w-0 flex-1 truncate">{item.label}</span>}
        </>
      )}
      {badge > 0 && (
        <Badge label={waitingLabel(badge)} className={cx(compact && "absolute -top-0.5 -right-0.5")}>
          {badge}
        </Badge>
      )}
    </button>
  );
  return compact ? (
    <Tooltip content={item.label} side="right">
      {button}
    </Tooltip>
  ) : (
    button
  );
}

export function NavList({
  items,
  badges,
  compact = false,
}: {
  items: NavItem[];
  badges: Partial<Record<NavItemId, number>>;
  compact?: boolean;
}) {
  return (
    <ul className="flex flex-col gap-0.5">
      {items.map((item) => (
        <li key={item.id}>
          <NavEntry item={item} badge={badges[item.id]} compact={compact} />
        </li>
      ))}
    </ul>
  );
}
