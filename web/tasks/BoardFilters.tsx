// The board's search, its People and Category filters and the order menu.
import { ChevronDown } from "lucide-react";
import { useMemo, useState } from "react";
import { useConnectedContacts } from "../people/contactHooks";
import { contactName } from "../people/contactText";
import {
  Button,
  DropdownMenu,
  DropdownMenuCheckboxItem,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  TextField,
} from "../ui";
import { categoryButtonText, categoryRows, peopleButtonText, toggleCategory } from "./filterChoices";
import { sortAfterOrder, type ColumnSort } from "./rowSort";
import { useTaskCategories } from "./taskHooks";
import type { BoardState } from "./useBoardState";
import type { BoardOrder } from "./types";

const ORDER_LABELS: Record<BoardOrder, string> = { default: "Priority", newest: "Newest", oldest: "Oldest" };

export function BoardFilters({
  board,
  byCategory,
  onSort,
}: {
  board: BoardState;
  byCategory: Array<{ slug: string; count: number }>;
  onSort(sort: ColumnSort): void;
}) {
  const { view } = board;
  return (
    <div className="flex flex-wrap items-center gap-2">
      <TextField
        label="Search tasks"
        hideLabel
        placeholder="Search tasks"
        type="search"
        value={board.typed}
        onChange={(event) => board.setTyped(event.target.value)}
        className="min-w-48 flex-1"
      />
      <PeopleFilter board={board} />
      <CategoryFilter board={board} byCategory={byCategory} />
      {view.tab !== "finished" && (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="outline" size="sm" icon={<ChevronDown aria-hidden="true" />}>
              Order: {ORDER_LABELS[view.order]}
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent>
            <DropdownMenuRadioGroup
              value={view.order}
              onValueChange={(value) => {
                board.setOrder(value as BoardOrder);
                onSort(sortAfterOrder(value as BoardOrder));
              }}
            >
              {(Object.keys(ORDER_LABELS) as BoardOrder[]).map((order) => (
                <DropdownMenuRadioItem key={order} value={order}>
                  {ORDER_LABELS[order]}
                </DropdownMenuRadioItem>
              ))}
            </DropdownMenuRadioGroup>
          </DropdownMenuContent>
        </DropdownMenu>
      )}
    </div>
  );
}

function PeopleFilter({ board }: { board: BoardState }) {
  const connected = useConnectedContacts();
  const [search, setSearch] = useState("");
  const people = (connected.data ?? []).filter((contact) => contact.velto_user_id);
  const found = people.filter((contact) => contactName(contact).toLowerCase().includes(search.trim().toLowerCase()));
  const chosenNames = people.filter((contact) => board.view.people.includes(contact.velto_user_id!)).map(contactName);
  const toggle = (id: string) =>
    board.setFilters({ people: board.view.people.includes(id) ? board.view.people.filter((p) => p !== id) : [...board.view.people, id], with: "anyone" });
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="outline" size="sm" aria-label="People" icon={<ChevronDown aria-hidden="true" />}>
          {peopleButtonText(chosenNames, board.view.with === "velto")}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent className="w-64">
        <div className="p-1" onKeyDown={(event) => event.stopPropagation()}>
          <TextField label="Search people" hideLabel placeholder="Search people" value={search} onChange={(event) => setSearch(event.target.value)} />
        </div>
        {board.view.tab === "working" && (
          <DropdownMenuCheckboxItem
            checked={board.view.with === "velto"}
            onCheckedChange={(on) => board.setFilters({ with: on ? "velto" : "anyone", people: [] })}
            onSelect={(event) => event.preventDefault()}
          >
            Velto
          </DropdownMenuCheckboxItem>
        )}
        {found.map((contact) => (
          <DropdownMenuCheckboxItem
            key={contact.id}
            checked={board.view.people.includes(contact.velto_user_id!)}
            onCheckedChange={() => toggle(contact.velto_user_id!)}
            onSelect={(event) => event.preventDefault()}
          >
            {contactName(contact)}
          </DropdownMenuCheckboxItem>
        ))}
        {found.length === 0 && (
          <p className="px-2 py-1.5 text-sm text-muted-foreground">{people.length === 0 ? "Nobody connected yet." : "Nobody matches."}</p>
        )}
        <DropdownMenuSeparator />
        <DropdownMenuItem onSelect={() => board.setFilters({ people: [], with: "anyone" })}>Show everyone</DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function CategoryFilter({ board, byCategory }: { board: BoardState; byCategory: Array<{ slug: string; count: number }> }) {
  const categories = useTaskCategories();
  const [search, setSearch] = useState("");
  const rows = useMemo(() => categoryRows(categories.data ?? [], byCategory), [categories.data, byCategory]);
  const found = rows.filter((row) => row.label.toLowerCase().includes(search.trim().toLowerCase()));
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="outline" size="sm" aria-label="Category" icon={<ChevronDown aria-hidden="true" />}>
          {categoryButtonText(board.view.categories, rows)}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent className="w-64">
        <div className="p-1" onKeyDown={(event) => event.stopPropagation()}>
          <TextField label="Search categories" hideLabel placeholder="Search categories" value={search} onChange={(event) => setSearch(event.target.value)} />
        </div>
        {found.map((row) => (
          <DropdownMenuCheckboxItem
            key={row.key}
            checked={row.slugs.some((slug) => board.view.categories.includes(slug))}
            onCheckedChange={() => board.setFilters({ categories: toggleCategory(board.view.categories, row) })}
            onSelect={(event) => event.preventDefault()}
          >
            <span className="flex-1">{row.label}</span>
            <span className="text-xs tabular-nums text-muted-foreground">{row.count}</span>
          </DropdownMenuCheckboxItem>
        ))}
        {found.length === 0 && <p className="px-2 py-1.5 text-sm text-muted-foreground">No category matches.</p>}
        <DropdownMenuSeparator />
        <DropdownMenuItem onSelect={() => board.setFilters({ categories: [] })}>Show every category</DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
