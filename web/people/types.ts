// The records of the People screen as the service sends them, and the list options the screen
// asks with. Field names follow the service's records.

/** Who a contact is to the user. Any other value is a connected person (the service's word). */
export type Relationship = "none" | "request_sent" | "request_received" | "not_on_velto" | "blocked" | (string & {});

export interface Contact {
  id: string;
  display_name?: string | null;
  primary_email?: string | null;
  phones?: unknown;
  photo_url?: string | null;
  aliases?: unknown;
  source?: string | null;
  interaction_count?: number | null;
  velto_user_id?: string | null;
  relationship?: Relationship | null;
  last_interaction?: string | null;
  created_at?: string | null;
  /** Messages from them the user has not read, where the service counts them. */
  unread_count?: number | null;
}

/** A connection request someone sent the user. */
export interface ContactRequest {
  id: string;
  from_user_id: string;
  display_name?: string | null;
  email?: string | null;
  photo_url?: string | null;
  /** The sender's message. */
  note?: string | null;
  /** The user and that address have written to each other. */
  known_correspondent?: boolean | null;
  created_at?: string | null;
}

export type ContactSortKey = "name" | "email" | "created_at" | "last_interaction";
export type SortOrder = "asc" | "desc";

export interface ContactListOptions {
  page?: number;
  perPage?: number;
  search?: string;
  sortBy?: ContactSortKey;
  order?: SortOrder;
}

export interface ContactPage {
  contacts: Contact[];
  total: number;
  page: number;
  totalPages: number;
}

/** What the screen's column headers sort by; "velto" sends no key to the service. */
export type ContactColumn = "name" | "email" | "velto";

export interface ColumnSort {
  column: ContactColumn;
  order: SortOrder;
}
