// The records of the Tasks board as the service sends them, and the view the board is asked
// with. Field names follow the service's records.

export interface Person {
  id?: string | null;
  name?: string | null;
  image?: string | null;
  is_you?: boolean | null;
  is_velto?: boolean | null;
}

export interface Permission {
  action: string;
  allowed: boolean;
  because?: string[] | null;
}

export type Repeat = { every_days: number } | { every_months: number } | null;

export interface ConversationEntry {
  kind: "message" | "update" | "question" | "answer" | (string & {});
  id?: string;
  at?: number | string | null;
  by?: Person | null;
  by_you?: boolean | null;
  body?: string | null;
  files?: Array<{ id: string; name?: string | null }> | null;
  what?: string | null;
  fields?: unknown;
  value?: unknown;
}

export interface Task {
  id: string;
  title?: string | null;
  description?: string | null;
  state?: "open" | "done" | "dropped" | (string & {}) | null;
  priority?: number | null;
  category?: string | null;
  due_at?: number | null;
  finished_at?: number | null;
  created_at?: number | null;
  repeat?: Repeat;
  creator?: Person | null;
  assignee?: Person | null;
  parent_id?: string | null;
  steps?: Task[] | null;
  steps_finished?: number | null;
  may?: Permission[] | null;
  conversation?: ConversationEntry[] | null;
  waiting_on?: Array<{ kind: "task"; id: string; title?: string | null; state?: string | null }> | null;
  collaborators?: Person[] | null;
  roles?: string[] | null;
  question_withheld?: boolean | null;
  answer_withheld?: boolean | null;
  lines_withheld?: boolean | null;
}

/** The built-in tabs, as the service names them. */
export type BuiltInTab = "needs_you" | "working" | "all" | "finished";

export type BoardOrder = "default" | "newest" | "oldest";

export interface BoardView {
  tab: BuiltInTab;
  search: string;
  categories: string[];
  /** Account ids of the people the tasks are pending on. */
  people: string[];
  with: "anyone" | "velto";
  page: number;
  perPage: number;
  order: BoardOrder;
}

export interface BoardCounts {
  needs_you: number;
  waiting: number;
  working: number;
}

export interface BoardPage {
  items: Task[];
  total: number;
  totalPages: number;
  counts: BoardCounts;
  byCategory: Array<{ slug: string; count: number }>;
}

export interface TaskCategory {
  slug: string;
  label: string;
  description?: string | null;
}

/** A tab the user saved: a built-in tab narrowed by filters. */
export interface SavedTab {
  id: string;
  label: string;
  base: BuiltInTab;
  search: string;
  categories: string[];
  people: string[];
  with: "anyone" | "velto";
}

export interface TabConfig {
  order: string[];
  hidden: string[];
  saved: SavedTab[];
}

export interface NewTask {
  title: string;
  priority: number;
  description?: string;
  due_at?: number;
  category?: string;
  steps?: Array<{ title: string }>;
  user?: string;
}
