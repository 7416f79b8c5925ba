/*
 * Lets a client compact, fork or cut a stored conversation. Each handler first resolves the
 * caller, then requires the agent to have started, and passes the caller's profile id along with
 * the conversation id to the thread store. Compacting and cutting also ask the chat endpoint
 * whether a turn is running, while a fork skips that because it writes under a new id. The
 * handlers keep references to the stores, the startup state and the endpoint, so these must
 * outlive the router.
 */
#include "agent/session_routes.h"

#include "agent/agent_caller.h"
#include "agent/chat_endpoint.h"
#include "agent/compaction.h"
#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "storage/timestamps.h"

namespace velto::agent {

namespace {

using nlohmann::json;

// Call this before the history is read or cut, so that a conversation with a running turn is
// refused while it is still untouched.
void refuse_while_busy(const ChatEndpoint& endpoint, const std::string& profile_id, const std::string& thread_id) {
  if (endpoint.thread_busy(profile_id, thread_id))
    throw http::HttpError(409, "CONVERSATION_BUSY", "Wait for the reply to finish, then try again.");
}

}  // namespace

void register_session_routes(http::Router& router, ThreadStore& threads, auth::ProfileStore& profiles,
                             AgentStartup& startup, const ChatEndpoint& endpoint) {
  router.add("POST", "/api/agent/api/sessions/:id/compact",
             [&threads, &profiles, &startup, &endpoint](http::Request& request) {
               const auto& who = agent_caller(request, profiles);
               require_started(startup, who.profile_id);
               const std::string& id = request.params.at("id");
               // Checked first, so an unknown id is answered with 404 rather than as a
               // conversation too short to compact.
               if (!threads.find(who.profile_id, id)) throw http::not_found("This conversation does not exist.");
               refuse_while_busy(endpoint, who.profile_id, id);
               // An empty result means there is too little to compact. The stored history is
               // replaced only after that check, so a refused request changes nothing.
               auto history = compacted_history(threads.messages(who.profile_id, id, 1, 0).messages, storage::now_ms());
               if (!history)
                 throw http::HttpError(422, "TOO_SHORT", "This conversation is too short to compact.");
               threads.replace_history(who.profile_id, id, *history);
               return http::Response::json({{"session_id", id}, {"message_count", history->size()}});
             });

  router.add("POST", "/api/agent/api/sessions/:id/fork", [&threads, &profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    require_started(startup, who.profile_id);
    // A ULID: never "home" and never one of the "ch-", "task-" or "wf-" kinds.
    const std::string copy = crypto::new_ulid(storage::now_ms());
    // The copy itself reports a missing source, so no separate lookup comes before it.
    if (!threads.copy_thread(who.profile_id, request.params.at("id"), copy))
      throw http::not_found("This conversation does not exist.");
    return http::Response::json({{"session_id", copy}}, 201);
  });

  router.add("POST", "/api/agent/api/sessions/:id/truncate",
             [&threads, &profiles, &startup, &endpoint](http::Request& request) {
               const auto& who = agent_caller(request, profiles);
               require_started(startup, who.profile_id);
               const http::JsonBody body(request);
               // Counts user messages from 0. In a history of user, assistant, user, assistant,
               // ordinal 1 removes the last two messages and 0 removes all four. A missing or
               // negative value is refused before the store is touched.
               const auto ordinal = body.optional_integer("user_ordinal", "user_ordinal");
               if (!ordinal || *ordinal < 0)
                 throw http::bad_request("user_ordinal must be a whole number from 0.", "INVALID_FIELD");
               const std::string& id = request.params.at("id");
               refuse_while_busy(endpoint, who.profile_id, id);
               auto removed = threads.truncate_at_user(who.profile_id, id, *ordinal);
               if (!removed) throw http::not_found("This conversation has no such message.");
               return http::Response::json({{"session_id", id}, {"removed", *removed}});
             });
}

}  // namespace velto::agent
