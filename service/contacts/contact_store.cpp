/*
 * Keeps contacts and connection requests in two SQL tables, where each row carries the user and
 * profile it belongs to. Directory reads filter on both, while has_pending, close_requests and
 * has_blocked work on whole accounts, across profiles. Writes by id (save and remove) don't check
 * the owner, so callers get the row through find or find_person first. One column list per table
 * serves the inserts and the selects, which ties the bind order and the read positions to it.
 */
#include "contacts/contact_store.h"

#include "crypto/ulid.h"
#include "storage/json_column.h"
#include "storage/like_pattern.h"
#include "storage/timestamps.h"

namespace velto::contacts {

namespace {

// The order is fixed in two more places: read_contact reads these by position from 0 to 11, and
// add binds them as 1 to 12 with the owner's two ids after them. A new column has to go into all
// three.
constexpr const char* kContactColumns =
    "id, display_name, primary_email, phones, photo_url, aliases, source, interaction_count, velto_user_id, "
    "relationship, last_interaction, created_at";
// read_request and add_request depend on this order in the same way; add_request puts status and
// the owner's ids after these nine.
constexpr const char* kRequestColumns =
    "id, from_user_id, display_name, email, photo_url, note, known_correspondent, created_at, from_profile_id";

Contact read_contact(const storage::Statement& row) {
  Contact c;
  c.id = row.text(0);
  c.display_name = row.text(1);
  c.primary_email = row.optional_text(2);
  c.phones = storage::json_column(row.text(3));
  c.photo_url = row.optional_text(4);
  c.aliases = storage::json_column(row.text(5));
  c.source = row.text(6);
  c.interaction_count = row.integer(7);
  c.velto_user_id = row.optional_text(8);
  c.relationship = row.text(9);
  c.last_interaction = row.optional_integer(10);
  c.created_at = row.integer(11);
  return c;
}

ConnectionRequest read_request(const storage::Statement& row) {
  ConnectionRequest r;
  r.id = row.text(0);
  r.from_user_id = row.text(1);
  r.display_name = row.text(2);
  r.email = row.text(3);
  r.photo_url = row.optional_text(4);
  r.note = row.optional_text(5);
  r.known_correspondent = row.integer(6) != 0;
  r.created_at = row.integer(7);
  // A row stored without the asker's profile reads as an empty id.
  r.from_profile_id = row.optional_text(8).value_or("");
  return r;
}

// Rows without the sort value go last in either direction; ties fall back to the id so pages
// never overlap.
std::string order_by(const ContactQuery& q) {
  // The result is pasted into the SQL, as a column or direction can't be bound as a parameter; it
  // is built from fixed text only, never from the request.
  const std::string direction = q.descending ? " DESC" : " ASC";
  switch (q.sort) {
    // The IS NULL test gives 0 for rows with an address and 1 for those without, and the direction
    // isn't applied to it. The same holds for the last interaction: times 5, none and 9 in
    // descending order come out as 9, 5, none.
    case ContactSort::kEmail:
      return "primary_email IS NULL, primary_email COLLATE NOCASE" + direction + ", id";
    case ContactSort::kCreatedAt:
      return "created_at" + direction + ", id";
    case ContactSort::kLastInteraction:
      return "last_interaction IS NULL, last_interaction" + direction + ", id";
    // Name order uses the expression below, where a display name of only spaces counts as missing
    // and the address takes its place.
    case ContactSort::kName:
      break;
  }
  // The shown name: the display name, else the e-mail.
  return "COALESCE(NULLIF(TRIM(display_name), ''), primary_email, '') COLLATE NOCASE" + direction + ", id";
}

// The count and the page share this filter, so the total matches the rows being paged. An empty ?3
// lets every row through. Aliases are matched in their stored JSON text. Blocked contacts are left
// out here, though find and find_person still return them.
constexpr const char* kContactFilter =
    " FROM contacts WHERE user_id = ?1 AND profile_id = ?2 AND relationship <> 'blocked'"
    " AND (?3 = '' OR display_name LIKE ?3 ESCAPE '\\' OR primary_email LIKE ?3 ESCAPE '\\'"
    "      OR aliases LIKE ?3 ESCAPE '\\')";

}  // namespace

// An id set by the caller is replaced, while a created_at other than 0 is kept, which lets seeded
// rows carry older dates. Duplicates aren't looked for here; add_contact calls find_person first
// for that.
Contact ContactStore::add(const Owner& owner, Contact c) {
  const std::int64_t now = storage::now_ms();
  c.id = crypto::new_ulid(now);
  if (c.created_at == 0) c.created_at = now;
  auto insert = db_.prepare(std::string("INSERT INTO contacts (") + kContactColumns +
                            ", user_id, profile_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  insert.bind_all(c.id, c.display_name, c.primary_email, c.phones.dump(), c.photo_url, c.aliases.dump(), c.source,
                  c.interaction_count, c.velto_user_id, c.relationship);
  // The first ten values are bound above, so the optional time takes place 11 and the remaining
  // three follow as 12 to 14.
  storage::bind_optional_integer(insert, 11, c.last_interaction);
  insert.bind(12, c.created_at).bind(13, owner.user_id).bind(14, owner.profile_id);
  insert.run();
  return c;
}

// Every request starts as 'pending', written into the SQL itself; close_requests moves it on from
// there.
ConnectionRequest ContactStore::add_request(const Owner& owner, ConnectionRequest r) {
  const std::int64_t now = storage::now_ms();
  r.id = crypto::new_ulid(now);
  if (r.created_at == 0) r.created_at = now;
  auto insert = db_.prepare(std::string("INSERT INTO contact_requests (") + kRequestColumns +
                            ", status, user_id, profile_id) VALUES (?,?,?,?,?,?,?,?,?,'pending',?,?)");
  insert.bind_all(r.id, r.from_user_id, r.display_name, r.email, r.photo_url, r.note,
                  std::int64_t{r.known_correspondent ? 1 : 0}, r.created_at, r.from_profile_id, owner.user_id,
                  owner.profile_id);
  insert.run();
  return r;
}

Page<Contact> ContactStore::list(const Owner& owner, const ContactQuery& query) {
  // An empty search must stay an empty pattern, as that is what switches the filter off.
  const std::string pattern = query.search.empty() ? std::string() : storage::contains_pattern(query.search);
  Page<Contact> page;
  auto count = db_.prepare(std::string("SELECT COUNT(*)") + kContactFilter);
  count.bind_all(owner.user_id, owner.profile_id, pattern);
  // COUNT(*) gives one row even when nothing matches, so the step needs no check before the total
  // is read.
  count.step();
  page.total = count.integer(0);
  auto select = db_.prepare(std::string("SELECT ") + kContactColumns + kContactFilter + " ORDER BY " +
                            order_by(query) + " LIMIT ?4 OFFSET ?5");
  // The first three values match the count's; the limit is ?4 and the offset ?5, in that order.
  select.bind_all(owner.user_id, owner.profile_id, pattern, query.limit, query.offset);
  while (select.step()) page.rows.push_back(read_contact(select));
  return page;
}

// The id settles ties in created_at, so requests made in the same millisecond keep one order from
// page to page.
Page<ConnectionRequest> ContactStore::pending_requests(const Owner& owner, std::int64_t offset, std::int64_t limit) {
  Page<ConnectionRequest> page;
  auto count = db_.prepare(
      "SELECT COUNT(*) FROM contact_requests WHERE user_id = ? AND profile_id = ? AND status = 'pending'");
  count.bind_all(owner.user_id, owner.profile_id);
  count.step();
  page.total = count.integer(0);
  auto select = db_.prepare(std::string("SELECT ") + kRequestColumns +
                            " FROM contact_requests WHERE user_id = ? AND profile_id = ? AND status = 'pending'"
                            " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
  select.bind_all(owner.user_id, owner.profile_id, limit, offset);
  while (select.step()) page.rows.push_back(read_request(select));
  return page;
}

Page<Contact> ContactStore::connected(const Owner& owner, std::int64_t offset, std::int64_t limit) {
  Page<Contact> page;
  auto count = db_.prepare(
      "SELECT COUNT(*) FROM contacts WHERE user_id = ? AND profile_id = ? AND relationship = 'connected'");
  count.bind_all(owner.user_id, owner.profile_id);
  count.step();
  page.total = count.integer(0);
  // A default query means name order ascending, so this list sorts just as the directory does by
  // default.
  ContactQuery by_name;
  auto select = db_.prepare(std::string("SELECT ") + kContactColumns +
                            " FROM contacts WHERE user_id = ? AND profile_id = ? AND relationship = 'connected'"
                            " ORDER BY " + order_by(by_name) + " LIMIT ? OFFSET ?");
  select.bind_all(owner.user_id, owner.profile_id, limit, offset);
  while (select.step()) page.rows.push_back(read_contact(select));
  return page;
}

std::optional<Contact> ContactStore::find(const Owner& owner, const std::string& id) {
  auto select = db_.prepare(std::string("SELECT ") + kContactColumns +
                            " FROM contacts WHERE id = ? AND user_id = ? AND profile_id = ?");
  select.bind_all(id, owner.user_id, owner.profile_id);
  if (!select.step()) return std::nullopt;
  return read_contact(select);
}

// Blocked rows are found too. In the ordering, IS NOT gives 0 for the row tied to the account and
// 1 for the others, including those with no account id, where <> would give NULL. Among equals the
// oldest row wins.
std::optional<Contact> ContactStore::find_person(const Owner& owner, const std::string& account_id,
                                                 const std::string& email) {
  // A row already tied to the account wins over one that only shares its address.
  auto select = db_.prepare(std::string("SELECT ") + kContactColumns +
                            " FROM contacts WHERE user_id = ? AND profile_id = ?"
                            " AND (velto_user_id = ?3 OR primary_email = ?4 COLLATE NOCASE)"
                            " ORDER BY velto_user_id IS NOT ?3, created_at LIMIT 1");
  select.bind_all(owner.user_id, owner.profile_id, account_id, email);
  if (!select.step()) return std::nullopt;
  return read_contact(select);
}

// Phones, photo, source, interaction figures and created_at aren't written, so changes to them in
// the passed contact are not stored. An id that no longer exists updates nothing and raises no
// error here.
void ContactStore::save(const Contact& c) {
  db_.prepare("UPDATE contacts SET display_name = ?, primary_email = ?, aliases = ?, velto_user_id = ?, relationship = ?"
              " WHERE id = ?")
      .bind_all(c.display_name, c.primary_email, c.aliases.dump(), c.velto_user_id, c.relationship, c.id)
      .run();
}

void ContactStore::remove(const std::string& id) { db_.prepare("DELETE FROM contacts WHERE id = ?").bind_all(id).run(); }

// If the same account has several requests waiting in this profile, the newest is returned.
std::optional<ConnectionRequest> ContactStore::pending_from(const Owner& owner, const std::string& from_user_id) {
  auto select = db_.prepare(std::string("SELECT ") + kRequestColumns +
                            " FROM contact_requests WHERE user_id = ? AND profile_id = ? AND from_user_id = ?"
                            " AND status = 'pending' ORDER BY created_at DESC LIMIT 1");
  select.bind_all(owner.user_id, owner.profile_id, from_user_id);
  if (!select.step()) return std::nullopt;
  return read_request(select);
}

bool ContactStore::has_pending(const std::string& to_user_id, const std::string& from_user_id) {
  auto select = db_.prepare(
      "SELECT 1 FROM contact_requests WHERE user_id = ? AND from_user_id = ? AND status = 'pending' LIMIT 1");
  select.bind_all(to_user_id, from_user_id);
  return select.step();
}

// Only pending rows change, so an earlier answer is never overwritten. The numbered parameters let
// both ids serve in either role: a request from A to B and one from B to A are closed by the same
// call, in whichever order the accounts are given.
void ContactStore::close_requests(const std::string& user_a, const std::string& user_b, const std::string& status) {
  db_.prepare("UPDATE contact_requests SET status = ?1 WHERE status = 'pending'"
              " AND ((user_id = ?2 AND from_user_id = ?3) OR (user_id = ?3 AND from_user_id = ?2))")
      .bind_all(status, user_a, user_b)
      .run();
}

// The match is on the account id, so a blocked row that holds only an address doesn't count.
bool ContactStore::has_blocked(const std::string& user_id, const std::string& account_id) {
  auto select = db_.prepare(
      "SELECT 1 FROM contacts WHERE user_id = ? AND velto_user_id = ? AND relationship = 'blocked' LIMIT 1");
  select.bind_all(user_id, account_id);
  return select.step();
}

}  // namespace velto::contacts
