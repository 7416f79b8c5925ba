/*
 * Keeps workflows as rows of one table, with lists and objects held as JSON text in single
 * columns. Reads share one column list and one row reader, paired by position; the reads made for
 * an owner then mark each setup slot from that owner's Vault items. Statements are limited to one
 * user and profile, except for finding due workflows, looking one up for a webhook and noting a
 * run, which do not start from an owner. The active flag, schedule, webhook digest and last run
 * have their own setters, and the general update leaves them alone.
 */
#include "workflows/workflow_store.h"

#include "crypto/ulid.h"

#include "storage/like_pattern.h"
#include "storage/json_column.h"
#include "storage/timestamps.h"

namespace velto::workflows {

namespace {

// The order is a contract: read_row reads these 25 columns as 0 to 24, add binds them as 1 to 25,
// and queries that append columns find them from 25 on. A column added at the end shifts the
// appended ones, so all of these places change together.
constexpr const char* kColumns =
    "id, slug, label, description, instructions, category, skills, sops, tools, triggers, is_active, is_system, "
    "editable, tags, last_run_at, next_run_at, next_run_label, needs_connections, credentials, ui, created_at, "
    "updated_at, steps, settings, setting_values";

Workflow read_row(const storage::Statement& row) {
  Workflow w;
  w.id = row.text(0);
  w.slug = row.text(1);
  w.label = row.text(2);
  w.description = row.optional_text(3);
  w.instructions = row.text(4);
  w.category = row.text(5);
  w.skills = storage::json_column(row.text(6));
  w.sops = storage::json_column(row.text(7));
  w.tools = storage::json_column(row.text(8));
  w.triggers = storage::json_column(row.text(9));
  w.is_active = row.integer(10) != 0;
  w.is_system = row.integer(11) != 0;
  w.editable = row.integer(12) != 0;
  w.tags = storage::json_column(row.text(13));
  w.last_run_at = row.optional_integer(14);
  // The label decides whether there is a next run; the time may be null on its own.
  if (auto label = row.optional_text(16)) w.next_run = NextRun{row.optional_integer(15), *label};
  w.needs_connections = storage::json_column(row.text(17));
  w.credentials = storage::json_column(row.text(18));
  w.ui = storage::json_column(row.optional_text(19));
  w.created_at = row.integer(20);
  w.updated_at = row.integer(21);
  w.steps = storage::json_column(row.text(22));
  w.settings = storage::json_column(row.text(23));
  w.setting_values = storage::json_column(row.text(24));
  return w;
}

std::int64_t flag(bool value) { return value ? 1 : 0; }

// A setup slot is "ready" once the owner has stored its values, else "missing".
void mark_setup_status(std::vector<Workflow>& workflows, const std::set<std::string>& ready) {
  // Changes only the loaded copies. A status already in the slot is overwritten, so an old one
  // saved with the row does not show; a slot without a text key is left as it is.
  for (Workflow& w : workflows)
    for (auto& slot : w.credentials)
      if (slot.is_object() && slot.contains("key") && slot["key"].is_string())
        slot["status"] = ready.count(slot["key"].get<std::string>()) ? "ready" : "missing";
}

// Lets the reads skip the Vault query when no loaded workflow has a setup slot.
bool any_setup(const std::vector<Workflow>& workflows) {
  for (const Workflow& w : workflows)
    if (!w.credentials.empty()) return true;
  return false;
}

}  // namespace

// An id or times set by the caller are replaced, and the id is made from the same moment as
// created_at.
Workflow WorkflowStore::add(const Owner& owner, Workflow w) {
  const std::int64_t now = storage::now_ms();
  w.id = crypto::new_ulid(now);
  w.created_at = w.updated_at = now;
  auto insert = db_.prepare(std::string("INSERT INTO workflows (") + kColumns +
                            ", user_id, profile_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  // Fills positions 1 to 14; the others are bound by number. Binding counts from 1 and reading
  // from 0, so last_run_at is 15 here and 14 in read_row.
  insert.bind_all(w.id, w.slug, w.label, w.description, w.instructions, w.category, w.skills.dump(), w.sops.dump(),
                  w.tools.dump(), w.triggers.dump(), flag(w.is_active), flag(w.is_system), flag(w.editable),
                  w.tags.dump());
  storage::bind_optional_integer(insert, 15, w.last_run_at);
  storage::bind_optional_integer(insert, 16, w.next_run ? w.next_run->at : std::nullopt);
  insert.bind(17, w.next_run ? std::optional<std::string>(w.next_run->label) : std::nullopt);
  insert.bind(18, w.needs_connections.dump());
  insert.bind(19, w.credentials.dump());
  insert.bind(20, storage::json_text_or_null(w.ui));
  insert.bind(21, w.created_at).bind(22, w.updated_at);
  insert.bind(23, w.steps.dump()).bind(24, w.settings.dump()).bind(25, w.setting_values.dump());
  insert.bind(26, owner.user_id).bind(27, owner.profile_id);
  insert.run();
  return w;
}

// The plain marks take positions 1 to 4, and the pattern at 5 is shared by the five LIKE tests.
// When own_only is 0 or the search is empty, its condition is true for each row and filters
// nothing. The id comes last in the sort so that equal rows keep one order and pages do not
// overlap or skip because of ties.
std::vector<Workflow> WorkflowStore::list(const Owner& owner, const WorkflowQuery& query) {
  // The search is one bound pattern; the SQL text is the same for every caller.
  std::string sql = std::string("SELECT ") + kColumns +
                    " FROM workflows WHERE user_id = ? AND profile_id = ?"
                    " AND (? = 0 OR is_system = 0)"
                    " AND (? = '' OR label LIKE ?5 ESCAPE '\\' OR description LIKE ?5 ESCAPE '\\'"
                    "      OR instructions LIKE ?5 ESCAPE '\\' OR slug LIKE ?5 ESCAPE '\\' OR tags LIKE ?5 ESCAPE '\\')"
                    " ORDER BY last_run_at IS NULL, last_run_at DESC, label, id LIMIT ?6 OFFSET ?7";
  auto select = db_.prepare(sql);
  // The pattern must escape its wildcards with the backslash that the SQL names.
  select.bind_all(owner.user_id, owner.profile_id, flag(query.own_only), query.search,
                  query.search.empty() ? std::string() : storage::contains_pattern(query.search), query.limit,
                  query.offset);
  std::vector<Workflow> out;
  while (select.step()) out.push_back(read_row(select));
  if (any_setup(out)) mark_setup_status(out, ready_setup_keys(owner));
  return out;
}

// Counts on a workflow without pages having a real SQL NULL in ui, not the JSON text "null"; add
// and update both write the column through json_text_or_null for this.
std::vector<Workflow> WorkflowStore::list_serving_pages(const Owner& owner) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM workflows WHERE user_id = ? AND profile_id = ? AND ui IS NOT NULL"
                            " ORDER BY created_at, id");
  select.bind_all(owner.user_id, owner.profile_id);
  std::vector<Workflow> out;
  while (select.step()) out.push_back(read_row(select));
  if (any_setup(out)) mark_setup_status(out, ready_setup_keys(owner));
  return out;
}

std::optional<Workflow> WorkflowStore::find(const Owner& owner, const std::string& id) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM workflows WHERE id = ? AND user_id = ? AND profile_id = ?");
  select.bind_all(id, owner.user_id, owner.profile_id);
  if (!select.step()) return std::nullopt;
  // Put in a list of one so that the marking helpers for lists serve here too.
  std::vector<Workflow> one = {read_row(select)};
  if (any_setup(one)) mark_setup_status(one, ready_setup_keys(owner));
  return one.front();
}

// Category, skills, sops, tools and the system and editable flags are not written, so changes to
// them in the given workflow are lost. The new updated_at goes only to the row; the caller's copy
// keeps the old time until it is read again.
bool WorkflowStore::update(const Owner& owner, const Workflow& w) {
  auto update = db_.prepare(
      "UPDATE workflows SET slug = ?, label = ?, description = ?, instructions = ?, triggers = ?, steps = ?,"
      " settings = ?, setting_values = ?, needs_connections = ?, credentials = ?, tags = ?, ui = ?, updated_at = ?"
      " WHERE id = ? AND user_id = ? AND profile_id = ?");
  update.bind_all(w.slug, w.label, w.description, w.instructions, w.triggers.dump(), w.steps.dump(),
                  w.settings.dump(), w.setting_values.dump(), w.needs_connections.dump(), w.credentials.dump(),
                  w.tags.dump(), storage::json_text_or_null(w.ui), storage::now_ms(), w.id, owner.user_id,
                  owner.profile_id);
  update.run();
  // The count belongs to the statement just run, so it must be read before another one changes
  // rows.
  return db_.changes() > 0;
}

// Leaves fires_at as it is. An inactive workflow is passed over by list_due, but one switched back
// on with a past fires_at is due at once unless set_next_run moves it first.
bool WorkflowStore::set_active(const Owner& owner, const std::string& id, bool active) {
  db_.prepare("UPDATE workflows SET is_active = ?, updated_at = ? WHERE id = ? AND user_id = ? AND profile_id = ?")
      .bind_all(flag(active), storage::now_ms(), id, owner.user_id, owner.profile_id)
      .run();
  return db_.changes() > 0;
}

bool WorkflowStore::remove(const Owner& owner, const std::string& id) {
  db_.prepare("DELETE FROM workflows WHERE id = ? AND user_id = ? AND profile_id = ?")
      .bind_all(id, owner.user_id, owner.profile_id)
      .run();
  return db_.changes() > 0;
}

void WorkflowStore::set_next_run(const Owner& owner, const std::string& id, const std::optional<NextRun>& next) {
  // fires_at is the scheduler's own: a seeded `next_run` is shown but never fires.
  auto update = db_.prepare(
      "UPDATE workflows SET next_run_at = ?1, fires_at = ?1, next_run_label = ?2 WHERE id = ?3 AND user_id = ?4"
      " AND profile_id = ?5");
  // An empty next clears the time, the firing time and the label together. A next run with a label
  // but no time is shown and is not due.
  storage::bind_optional_integer(update, 1, next ? next->at : std::nullopt);
  update.bind(2, next ? std::optional<std::string>(next->label) : std::nullopt);
  update.bind(3, id).bind(4, owner.user_id).bind(5, owner.profile_id);
  update.run();
}

// Earliest due first. Nothing here moves fires_at, so a workflow comes back on each call until
// set_next_run changes it or it is switched off. Setup slots are not marked.
std::vector<std::pair<Owner, Workflow>> WorkflowStore::list_due(std::int64_t now_ms) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            ", user_id, profile_id FROM workflows WHERE is_active = 1 AND fires_at IS NOT NULL"
                            " AND fires_at <= ? ORDER BY fires_at, id");
  select.bind_all(now_ms);
  std::vector<std::pair<Owner, Workflow>> out;
  while (select.step()) out.emplace_back(Owner{select.text(25), select.text(26)}, read_row(select));
  return out;
}

// The digest is written only when the workflow is found. Inactive workflows are returned too, and
// the id alone says nothing about who is calling, so checking the secret and the active flag is
// left to the caller.
std::optional<std::pair<Owner, Workflow>> WorkflowStore::find_for_webhook(const std::string& id, std::string& secret_digest) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            ", user_id, profile_id, webhook_secret_digest FROM workflows WHERE id = ?");
  select.bind_all(id);
  if (!select.step()) return std::nullopt;
  secret_digest = select.optional_text(27).value_or("");
  return std::make_pair(Owner{select.text(25), select.text(26)}, read_row(select));
}

// Gives no sign when the owner has no such workflow, unlike update.
void WorkflowStore::set_webhook_secret_digest(const Owner& owner, const std::string& id, const std::string& digest) {
  db_.prepare("UPDATE workflows SET webhook_secret_digest = ? WHERE id = ? AND user_id = ? AND profile_id = ?")
      .bind_all(digest, id, owner.user_id, owner.profile_id)
      .run();
}

// Keys are matched across the whole profile, not per workflow: two workflows with a slot of the
// same key both become ready once it is filled. Items whose metadata is not JSON, or whose key is
// not text, are passed over.
std::set<std::string> WorkflowStore::ready_setup_keys(const Owner& owner) {
  // The interface keeps a workflow's setup values as the profile's Vault credentials, each
  // naming the slot it fills in its metadata; the values themselves stay sealed in the Vault.
  auto select = db_.prepare(
      "SELECT DISTINCT json_extract(metadata, '$.credential_key') FROM vault_items"
      " WHERE user_id = ? AND profile_id = ? AND kind = 'credential' AND json_valid(metadata)"
      " AND json_type(metadata, '$.credential_key') = 'text'");
  select.bind_all(owner.user_id, owner.profile_id);
  std::set<std::string> out;
  while (select.step()) out.insert(select.text(0));
  return out;
}

// Moves the time forward only, so notes that arrive out of order do no harm: with 500 stored, 400
// changes nothing and 600 replaces it.
void WorkflowStore::note_run(const std::string& workflow_id, std::int64_t at_ms) {
  db_.prepare("UPDATE workflows SET last_run_at = ?2 WHERE id = ?1 AND (last_run_at IS NULL OR last_run_at < ?2)")
      .bind_all(workflow_id, at_ms)
      .run();
}

}  // namespace velto::workflows
