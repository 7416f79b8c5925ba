#pragma once
// Conversations of a profile and their messages, in the stored-message shape the session
// and message reads hand back. A user message is stored the moment it is received; an
// assistant message is stored when its turn starts and rewritten as the turn streams, so a
// dropped socket or a restart mid-turn loses nothing that was acknowledged.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::agent {

// A thread id a client may name: 1 to 200 characters, none of them a control character.
bool valid_thread_id(const std::string& id);

struct ThreadSummary {
  std::string session_id;
  std::int64_t created_at = 0;
  std::int64_t last_activity = 0;
  std::int64_t message_count = 0;
  std::optional<std::string> workflow_id;
};

nlohmann::json thread_summary_json(const ThreadSummary& thread);

struct ThreadListQuery {
  std::int64_t page = 1;
  std::int64_t per_page = 20;
  std::string channels = "include";  // "include", "exclude" ("ch-" threads left out) or "only"
  std::string search;
  // "last_activity", "name" or "message_count". A thread's name is its first user message
  // (trimmed, compared without case), or its id while it has none.
  std::string sort_by = "last_activity";
  bool ascending = false;
};

struct ThreadPage {
  std::vector<ThreadSummary> threads;
  std::int64_t total = 0;
};

struct MessagePage {
  std::vector<nlohmann::json> messages;  // oldest first
  std::int64_t total = 0;
  std::int64_t total_pages = 1;
};

class ThreadStore {
 public:
  // Settles turns a previous run left streaming (see settle_interrupted_turns).
  explicit ThreadStore(storage::Database& db);

  std::optional<ThreadSummary> find(const std::string& profile_id, const std::string& thread_id);

  // Stores a user message under the client's id. False, and nothing stored, when the
  // profile already received a message with that id: a message sent again after a
  // reconnect. Ids of messages later cut or compacted away still count as received, so a
  // late repeat from another window's outbox cannot bring a removed message back.
  bool add_user_message(const std::string& profile_id, const std::string& thread_id, const std::string& client_id,
                        const nlohmann::json& message);
  // Whether the profile received a message with this client id.
  bool has_client_message(const std::string& profile_id, const std::string& client_id);
  // Messages the service itself writes (a helper's transcript, seeded history), in one
  // transaction: all of them or none.
  void add_messages(const std::string& profile_id, const std::string& thread_id,
                    const std::vector<nlohmann::json>& messages);

  std::int64_t begin_assistant_message(const std::string& profile_id, const std::string& thread_id,
                                       const nlohmann::json& message);
  void update_assistant_message(std::int64_t row, const nlohmann::json& message, bool finished);

  ThreadPage list(const std::string& profile_id, const ThreadListQuery& query);
  // Page 1 is the newest `per_page` messages; no paging (per_page 0) reads them all.
  MessagePage messages(const std::string& profile_id, const std::string& thread_id, std::int64_t page,
                       std::int64_t per_page);

  // Removes the user message with this ordinal (0: the first) and everything after it.
  // Nothing, and no change, when the thread has no such user message. A thread left with
  // no message is gone, as if it had never been written to.
  std::optional<std::int64_t> truncate_at_user(const std::string& profile_id, const std::string& thread_id,
                                               std::int64_t user_ordinal);
  // Replaces the whole stored history of a thread by `messages` (a compaction).
  void replace_history(const std::string& profile_id, const std::string& thread_id,
                       const std::vector<nlohmann::json>& messages);
  // Copies every message of `from` into the new thread `to`. False when `from` does not
  // exist. A reply still streaming is copied as it stands, its running steps failed.
  bool copy_thread(const std::string& profile_id, const std::string& from, const std::string& to);

  // A service stopped mid-turn leaves an assistant message marked streaming and its tool
  // calls running; they can never finish, so they are closed as failed.
  void settle_interrupted_turns();

 private:
  void touch_thread(const std::string& profile_id, const std::string& thread_id, std::int64_t now);
  bool retired(const std::string& profile_id, const std::string& client_id);
  void insert_row(const std::string& profile_id, const std::string& thread_id, const std::string& role,
                  const nlohmann::json& body, std::int64_t created_at);
  // Keeps the client ids of the thread's rows from `first_row` on as received, then deletes them.
  void remove_rows_from(const std::string& profile_id, const std::string& thread_id, std::int64_t first_row);
  // Runs `work` inside one write transaction.
  template <typename Work>
  auto in_transaction(Work&& work);

  storage::Database& db_;
};

}  // namespace velto::agent
