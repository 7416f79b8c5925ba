/*
 * Keeps the database schema as an ordered list of SQL steps and brings a database up to date by
 * running those it has not had yet. The database itself remembers how many it has had, and migrate
 * continues from there, one transaction per step. Order matters because later steps build on
 * earlier ones: 003 adds columns to the sessions table that 001 creates, and 009 extends the
 * workflows of 004. Only a step's position counts when migrating, not its label. The ON DELETE
 * rules in the tables take effect only on connections with foreign keys switched on, as Database
 * does when it opens.
 */
#include "storage/schema.h"

#include <iterator>
#include <string>

namespace velto::storage {

namespace {

// A new table or column is a new step at the end; a step never changes once released, since
// databases that already had it will not run it again.
constexpr SchemaStep kSteps[] = {
    {"001_accounts", R"sql(
    CREATE TABLE users (
      id TEXT PRIMARY KEY,
      email TEXT NOT NULL UNIQUE,
      name TEXT NOT NULL,
      password_hash TEXT NOT NULL,
      email_verified INTEGER NOT NULL DEFAULT 0,
      image TEXT,
      role TEXT NOT NULL DEFAULT 'user',
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE TABLE profiles (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      name TEXT NOT NULL,
      is_default INTEGER NOT NULL DEFAULT 0,
      onboarding_completed_at INTEGER,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX profiles_by_user ON profiles(user_id, created_at);
    CREATE TABLE sessions (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      token_hash TEXT NOT NULL UNIQUE,
      active_profile_id TEXT REFERENCES profiles(id) ON DELETE SET NULL,
      created_at INTEGER NOT NULL,
      expires_at INTEGER NOT NULL
    );
    CREATE TABLE verification_tokens (
      token_hash TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      purpose TEXT NOT NULL,
      expires_at INTEGER NOT NULL
    );
    )sql"},
    {"002_mailed_codes", R"sql(
    CREATE TABLE one_time_codes (
      email TEXT PRIMARY KEY,
      code_hash TEXT NOT NULL,
      expires_at INTEGER NOT NULL,
      attempts INTEGER NOT NULL DEFAULT 0
    );
    )sql"},
    {"003_second_factor_and_passkeys", R"sql(
    ALTER TABLE sessions ADD COLUMN sign_in_method TEXT NOT NULL DEFAULT 'email';
    ALTER TABLE sessions ADD COLUMN confirmed_at INTEGER;
    CREATE TABLE two_factor (
      user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
      sealed_secret TEXT NOT NULL,
      enabled INTEGER NOT NULL DEFAULT 0,
      last_step INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE backup_codes (
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      code_hash TEXT NOT NULL,
      PRIMARY KEY (user_id, code_hash)
    );
    CREATE TABLE short_tokens (
      token_hash TEXT PRIMARY KEY,
      kind TEXT NOT NULL,
      user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
      payload TEXT NOT NULL DEFAULT '',
      attempts INTEGER NOT NULL DEFAULT 0,
      expires_at INTEGER NOT NULL
    );
    CREATE INDEX short_tokens_by_user ON short_tokens(user_id, kind);
    CREATE TABLE passkeys (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      credential_id TEXT NOT NULL UNIQUE,
      public_key TEXT NOT NULL,
      sign_count INTEGER NOT NULL DEFAULT 0,
      rp_id TEXT NOT NULL,
      name TEXT NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX passkeys_by_user ON passkeys(user_id);
    )sql"},
    {"004_workflows_tasks_contacts", R"sql(
    CREATE TABLE workflows (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      slug TEXT NOT NULL,
      label TEXT NOT NULL,
      description TEXT,
      instructions TEXT NOT NULL,
      category TEXT NOT NULL,
      skills TEXT NOT NULL DEFAULT '[]',
      sops TEXT NOT NULL DEFAULT '[]',
      tools TEXT NOT NULL DEFAULT '[]',
      triggers TEXT NOT NULL DEFAULT '[]',
      is_active INTEGER NOT NULL,
      is_system INTEGER NOT NULL,
      editable INTEGER NOT NULL,
      tags TEXT NOT NULL DEFAULT '[]',
      last_run_at INTEGER,
      next_run_at INTEGER,
      next_run_label TEXT,
      needs_connections TEXT NOT NULL DEFAULT '[]',
      credentials TEXT NOT NULL DEFAULT '[]',
      ui TEXT,
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX workflows_by_owner ON workflows(user_id, profile_id, last_run_at);
    CREATE TABLE workflow_runs (
      id TEXT PRIMARY KEY,
      workflow_id TEXT NOT NULL REFERENCES workflows(id) ON DELETE CASCADE,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      status TEXT NOT NULL,
      trigger TEXT NOT NULL,
      error TEXT,
      output TEXT,
      run_summary TEXT NOT NULL DEFAULT '[]',
      total_cost_micro_usd INTEGER NOT NULL DEFAULT 0,
      total_input_tokens INTEGER NOT NULL DEFAULT 0,
      total_cached_input_tokens INTEGER NOT NULL DEFAULT 0,
      total_output_tokens INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL,
      started_at INTEGER,
      ended_at INTEGER,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX workflow_runs_by_workflow ON workflow_runs(workflow_id, created_at);
    CREATE INDEX workflow_runs_by_status ON workflow_runs(user_id, profile_id, status, updated_at);
    CREATE TABLE tasks (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      parent_id TEXT REFERENCES tasks(id) ON DELETE CASCADE,
      position INTEGER NOT NULL,
      title TEXT NOT NULL,
      description TEXT,
      state TEXT NOT NULL,
      priority INTEGER NOT NULL,
      category TEXT,
      due_at INTEGER,
      repeat TEXT,
      creator TEXT NOT NULL,
      assignee TEXT,
      pending_user_id TEXT,
      pending_is_velto INTEGER NOT NULL,
      finished_at INTEGER,
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX tasks_by_owner ON tasks(user_id, profile_id, parent_id, state);
    CREATE INDEX tasks_by_parent ON tasks(parent_id, position);
    CREATE TABLE task_waits (
      task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
      waits_on_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
      PRIMARY KEY (task_id, waits_on_id)
    );
    CREATE TABLE contacts (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      display_name TEXT NOT NULL,
      primary_email TEXT,
      phones TEXT NOT NULL DEFAULT '[]',
      photo_url TEXT,
      aliases TEXT NOT NULL DEFAULT '[]',
      source TEXT NOT NULL,
      interaction_count INTEGER NOT NULL DEFAULT 0,
      velto_user_id TEXT,
      relationship TEXT NOT NULL,
      last_interaction INTEGER,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX contacts_by_owner ON contacts(user_id, profile_id);
    CREATE TABLE contact_requests (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      from_user_id TEXT NOT NULL,
      display_name TEXT NOT NULL,
      email TEXT NOT NULL,
      photo_url TEXT,
      note TEXT,
      known_correspondent INTEGER NOT NULL DEFAULT 0,
      status TEXT NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX contact_requests_by_owner ON contact_requests(user_id, profile_id, status, created_at);
    )sql"},
    {"005_agent_conversations", R"sql(
    CREATE TABLE agent_threads (
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      thread_id TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      last_activity INTEGER NOT NULL,
      PRIMARY KEY (profile_id, thread_id)
    );
    CREATE TABLE agent_messages (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      profile_id TEXT NOT NULL,
      thread_id TEXT NOT NULL,
      client_id TEXT,
      role TEXT NOT NULL,
      body TEXT NOT NULL,
      streaming INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL,
      FOREIGN KEY (profile_id, thread_id) REFERENCES agent_threads(profile_id, thread_id) ON DELETE CASCADE
    );
    CREATE UNIQUE INDEX agent_messages_by_client_id ON agent_messages(profile_id, client_id)
      WHERE client_id IS NOT NULL;
    CREATE INDEX agent_messages_by_thread ON agent_messages(profile_id, thread_id, id);
    CREATE INDEX agent_messages_streaming ON agent_messages(streaming) WHERE streaming = 1;
    CREATE TABLE agent_notes (
      id TEXT PRIMARY KEY,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      title TEXT NOT NULL,
      body TEXT NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX agent_notes_by_profile ON agent_notes(profile_id, created_at);
    )sql"},
    {"006_vault", R"sql(
    CREATE TABLE vault_folders (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      name TEXT NOT NULL,
      parent_id TEXT REFERENCES vault_folders(id) ON DELETE CASCADE,
      position INTEGER NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX vault_folders_by_owner ON vault_folders(user_id, profile_id, parent_id);
    CREATE TABLE vault_items (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      name TEXT NOT NULL,
      kind TEXT NOT NULL,
      tags TEXT NOT NULL DEFAULT '[]',
      category TEXT,
      folder_id TEXT REFERENCES vault_folders(id) ON DELETE SET NULL,
      placed_by_hand INTEGER NOT NULL DEFAULT 0,
      metadata TEXT NOT NULL DEFAULT '{}',
      content_type TEXT NOT NULL,
      size_bytes INTEGER NOT NULL,
      sha256 TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX vault_items_by_owner ON vault_items(user_id, profile_id, updated_at);
    CREATE INDEX vault_items_by_folder ON vault_items(folder_id);
    CREATE TABLE vault_upload_sessions (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      item_id TEXT NOT NULL,
      status TEXT NOT NULL,
      file_name TEXT NOT NULL,
      file_size INTEGER NOT NULL,
      chunk_size INTEGER NOT NULL,
      total_chunks INTEGER NOT NULL,
      checksum_sha256 TEXT NOT NULL,
      kind TEXT NOT NULL,
      content_type TEXT NOT NULL,
      metadata TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX vault_upload_sessions_by_age ON vault_upload_sessions(updated_at);
    CREATE TABLE vault_item_shares (
      id TEXT PRIMARY KEY,
      item_id TEXT NOT NULL REFERENCES vault_items(id) ON DELETE CASCADE,
      shared_with TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      recipient_profile_id TEXT NOT NULL DEFAULT '',
      permissions TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      UNIQUE (item_id, shared_with, recipient_profile_id)
    );
    CREATE INDEX vault_item_shares_by_recipient ON vault_item_shares(shared_with);
    CREATE TABLE vault_grants (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      recipient_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      scope_type TEXT NOT NULL,
      scope_rules TEXT NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX vault_grants_by_owner ON vault_grants(user_id, profile_id);
    CREATE TABLE vault_grant_shares (
      id TEXT PRIMARY KEY,
      grant_id TEXT NOT NULL REFERENCES vault_grants(id) ON DELETE CASCADE,
      item_id TEXT NOT NULL REFERENCES vault_items(id) ON DELETE CASCADE,
      permissions TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      UNIQUE (grant_id, item_id)
    );
    CREATE TABLE vault_propagation_jobs (
      id TEXT PRIMARY KEY,
      grant_id TEXT NOT NULL REFERENCES vault_grants(id) ON DELETE CASCADE,
      item_id TEXT NOT NULL REFERENCES vault_items(id) ON DELETE CASCADE,
      status TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      completed_at INTEGER,
      UNIQUE (grant_id, item_id)
    );
    CREATE TABLE context_jobs (
      id TEXT PRIMARY KEY,
      item_id TEXT NOT NULL UNIQUE REFERENCES vault_items(id) ON DELETE CASCADE,
      status TEXT NOT NULL,
      error_message TEXT,
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX context_jobs_by_status ON context_jobs(status, updated_at);
    CREATE TABLE vault_filing_preferences (
      profile_id TEXT PRIMARY KEY REFERENCES profiles(id) ON DELETE CASCADE,
      preference TEXT NOT NULL,
      updated_at INTEGER NOT NULL
    );
    )sql"},
    {"007_agent_helpers_deliverables_settings", R"sql(
    CREATE TABLE agent_subagents (
      child_id TEXT PRIMARY KEY,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      thread_id TEXT NOT NULL,
      role TEXT NOT NULL,
      task TEXT NOT NULL,
      status TEXT NOT NULL,
      result TEXT NOT NULL DEFAULT '',
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE INDEX agent_subagents_by_thread ON agent_subagents(profile_id, thread_id, created_at);
    CREATE INDEX agent_subagents_running ON agent_subagents(status) WHERE status = 'running';
    CREATE TABLE agent_retired_client_ids (
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      client_id TEXT NOT NULL,
      PRIMARY KEY (profile_id, client_id)
    ) WITHOUT ROWID;
    CREATE TABLE agent_deliverables (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      file_name TEXT NOT NULL,
      content_type TEXT NOT NULL,
      content TEXT NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE TABLE agent_settings (
      profile_id TEXT PRIMARY KEY REFERENCES profiles(id) ON DELETE CASCADE,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      record TEXT NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE TABLE agent_model_settings (
      profile_id TEXT PRIMARY KEY REFERENCES profiles(id) ON DELETE CASCADE,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      provider TEXT NOT NULL,
      model TEXT NOT NULL,
      base_url TEXT,
      sealed_api_key TEXT,
      updated_at INTEGER NOT NULL
    );
    )sql"},
    {"008_contact_connections", R"sql(
    ALTER TABLE contact_requests ADD COLUMN from_profile_id TEXT;
    CREATE INDEX contacts_by_account ON contacts(velto_user_id) WHERE velto_user_id IS NOT NULL;
    CREATE TABLE contact_invites (
      id TEXT PRIMARY KEY,
      from_user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      from_profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      email TEXT NOT NULL COLLATE NOCASE,
      token_digest TEXT NOT NULL UNIQUE,
      accepted_by TEXT,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX contact_invites_by_email ON contact_invites(email, accepted_by);
    )sql"},
    {"009_workflow_steps_events_settings", R"sql(
    ALTER TABLE workflows ADD COLUMN steps TEXT NOT NULL DEFAULT '[]';
    ALTER TABLE workflows ADD COLUMN settings TEXT NOT NULL DEFAULT '[]';
    ALTER TABLE workflows ADD COLUMN setting_values TEXT NOT NULL DEFAULT '{}';
    ALTER TABLE workflows ADD COLUMN webhook_secret_digest TEXT;
    ALTER TABLE workflows ADD COLUMN fires_at INTEGER;
    CREATE INDEX workflows_due ON workflows(fires_at) WHERE is_active = 1 AND fires_at IS NOT NULL;
    ALTER TABLE workflow_runs ADD COLUMN input TEXT;
    ALTER TABLE workflow_runs ADD COLUMN plan TEXT NOT NULL DEFAULT '[]';
    CREATE TABLE workflow_step_runs (
      id TEXT PRIMARY KEY,
      run_id TEXT NOT NULL REFERENCES workflow_runs(id) ON DELETE CASCADE,
      step_id TEXT NOT NULL,
      iteration INTEGER NOT NULL,
      status TEXT NOT NULL,
      input TEXT,
      output TEXT,
      error TEXT,
      attempt INTEGER NOT NULL,
      max_attempts INTEGER NOT NULL,
      suspend_payload TEXT,
      resume_payload TEXT,
      started_at INTEGER,
      ended_at INTEGER,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX workflow_step_runs_by_run ON workflow_step_runs(run_id, created_at);
    CREATE TABLE workflow_run_events (
      run_id TEXT NOT NULL REFERENCES workflow_runs(id) ON DELETE CASCADE,
      seq INTEGER NOT NULL,
      kind TEXT NOT NULL,
      step_id TEXT,
      payload TEXT NOT NULL,
      created_at INTEGER NOT NULL,
      PRIMARY KEY (run_id, seq)
    ) WITHOUT ROWID;
    CREATE INDEX workflow_runs_in_progress ON workflow_runs(status) WHERE status IN ('pending', 'running', 'waiting');
    )sql"},
    {"010_task_sharing_lines_categories", R"sql(
    CREATE TABLE task_shares (
      task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      role TEXT NOT NULL,
      person TEXT NOT NULL,
      PRIMARY KEY (task_id, user_id)
    );
    CREATE INDEX task_shares_by_viewer ON task_shares(user_id, profile_id);
    CREATE TABLE task_lines (
      id TEXT PRIMARY KEY,
      task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
      kind TEXT NOT NULL,
      by_person TEXT NOT NULL,
      author_user_id TEXT,
      audience TEXT NOT NULL,
      what TEXT,
      body TEXT,
      files TEXT NOT NULL DEFAULT '[]',
      fields TEXT,
      value TEXT,
      at INTEGER NOT NULL
    );
    CREATE INDEX task_lines_by_task ON task_lines(task_id, at);
    CREATE TABLE task_categories (
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      profile_id TEXT NOT NULL REFERENCES profiles(id) ON DELETE CASCADE,
      slug TEXT NOT NULL,
      label TEXT NOT NULL,
      description TEXT,
      created_at INTEGER NOT NULL,
      PRIMARY KEY (user_id, profile_id, slug)
    );
    )sql"},
    // The workflows' event triggers read what changed since their last look every second.
    {"011_change_scan_indexes", R"sql(
    CREATE INDEX vault_items_by_created ON vault_items(created_at, id);
    CREATE INDEX tasks_by_updated ON tasks(updated_at, id);
    )sql"},
};

}  // namespace

// Gives a read-only view of the list without copying it. The array lives as long as the program,
// so the span never dangles. Entries are in the order migrate runs them: the one at index 0,
// "001_accounts", takes a database from count 0 to 1, and the one at index 10 takes it from 10 to
// 11. Calling this touches no database and does not show which steps a given one has had.
std::span<const SchemaStep> schema_steps() { return kSteps; }

// Call it before any code that uses the tables, and with no transaction open on the connection,
// since SQLite does not nest BEGIN. A new database gets all eleven steps. One that has had nine
// gets index 9, "010_task_sharing_lines_categories", and index 10, "011_change_scan_indexes", and
// ends at 11. One already at 11 is left alone, so calling it again on every start does no harm. A
// failing step is reported by an exception, and the steps finished before it stay in place.
void migrate(Database& db) {
  // user_version is a whole number that SQLite stores in the database file and leaves to the
  // application to use. It starts at 0, so a newly created file reads as having had no steps
  // without any special case. Keeping the count there also avoids a bookkeeping table, which would
  // itself have to exist before the first step could be recorded.
  Statement version_query = db.prepare("PRAGMA user_version");
  version_query.step();
  // The count of finished steps is also the index of the next one: 3 means indexes 0 to 2 are done
  // and kSteps[3], "004_workflows_tasks_contacts", comes next. That is why new entries belong at
  // the end. If one were put in at index 1, a database at 11 would skip it and run index 11, which
  // would then be "011_change_scan_indexes" again, and fail because its indexes already exist.
  const std::int64_t had = version_query.integer(0);
  // Taken from the length of the list, so adding an entry is all that is needed to raise the
  // target; there is no separate number to keep in step. The cast gives it the same signed type as
  // the stored count, so the loop compares like with like.
  const std::int64_t latest = static_cast<std::int64_t>(std::size(kSteps));
  // Each pass is complete in itself, so an interrupted migration resumes where it stopped.
  // Starting from 8, the loop runs indexes 8, 9 and 10. If index 9 fails, index 8 is already
  // committed and the count is 9, so the next call begins with the failed step. When the stored
  // count is equal to or above the length of the list, the body does not run and the count is not
  // lowered.
  for (std::int64_t step = had; step < latest; ++step) {
    // IMMEDIATE takes the write lock here, where a plain BEGIN would wait until the first write.
    // If another connection is writing, SQLite waits for up to the busy timeout set in the
    // Database constructor before this throws. It stands outside the try because a failed BEGIN
    // leaves no transaction of ours: a ROLLBACK would then fail as well, and its error would
    // replace the real one.
    db.exec("BEGIN IMMEDIATE");
    // From here to COMMIT a transaction is open, so every way out has to end it. After most
    // statement errors SQLite keeps the transaction open; without the handler below, the
    // connection would go on holding the write lock and the next BEGIN on it would fail.
    try {
      // A step holds several statements, so it goes through exec, which runs them in turn and
      // stops at the first error. SQLite can undo CREATE and ALTER like any other change, so a
      // half-run step leaves nothing behind. A step must not contain its own BEGIN or COMMIT,
      // which would break that. A NOT NULL column added to an existing table needs a default for
      // the rows already there: sessions from before step 003 get 'email' as their sign_in_method.
      db.exec(kSteps[step].sql);
      db.exec(("PRAGMA user_version=" + std::to_string(step + 1)).c_str());
      // Tables and count become lasting together, and other connections see either both or
      // neither. The call is inside the try because a COMMIT can fail too, for example on a full
      // disk, and may leave the transaction open. The write lock is released here, so other
      // writers can get in between two steps.
      db.exec("COMMIT");
    } catch (...) {
      // Takes back everything the step did, including the count if it was already written. If 004
      // fails after creating workflows, that table is gone again and the database still reads 3.
      // Steps committed in earlier passes are not affected.
      db.exec("ROLLBACK");
      // Passes on the original exception with its type and SQLite's message. It also ends the
      // loop, which matters because a later step may alter a table the failed one should have
      // created. The caller must take this to mean that the schema is not up to date; once the
      // cause is gone, calling migrate again retries the same step.
      throw;
    }
  }
}

}  // namespace velto::storage
