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
  std::string sort_by = "last_activity";  // "last_activity", "name" or "message_count"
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
  // profile already holds a message with that id: a message sent again after a reconnect.
  bool add_user_message(const std::string& profile_id, const std::string& thread_id, const std::string& client_id,
                        const nlohmann::json& message);
  // Whether the profile holds a message with this client id.
  bool has_client_message(const std::string& profile_id, const std::string& client_id);

  std::int64_t begin_assistant_message(const std::string& profile_id, const std::string& thread_id,
                                       const nlohmann::json& message);
  void update_assistant_message(std::int64_t row, const nlohmann::json& message, bool finished);

  ThreadPage list(const std::string& profile_id, const ThreadListQuery& query);
  // Page 1 is the newest `per_page` messages; no paging (per_page 0) reads them all.
  MessagePage messages(const std::string& profile_id, const std::string& thread_id, std::int64_t page,
                       std::int64_t per_page);

  // A service stopped mid-turn leaves an assistant message marked streaming and its tool
  // calls running; they can never finish, so they are closed as failed.
  void settle_interrupted_turns();

 private:
  void touch_thread(const std::string& profile_id, const std::string& thread_id, std::int64_t now);

  storage::Database& db_;
};

}  // namespace velto::agent
