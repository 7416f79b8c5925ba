/*
 * Registers a development route that writes ready-made messages into a thread of the calling
 * profile. The handler settles the caller and the thread id, then checks the records one by one
 * and stores them together.
 */
#include "agent/agent_seed_routes.h"

#include "agent/thread_store.h"
#include "dev/seed_caller.h"
#include "dev/seed_record.h"
#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

// The handler keeps references to the tokens and threads, so both must outlive the router.
void register_agent_seed_routes(http::Router& router, const auth::AccessTokens& tokens, ThreadStore& threads) {
  router.add("POST", "/dev/seed/agent/sessions/:id/messages", [&tokens, &threads](http::Request& request) {
    const http::AccessClaims owner = dev::seeding_caller(request, tokens);
    const std::string& thread_id = request.params.at("id");
    if (!valid_thread_id(thread_id)) throw http::bad_request("The session id must be 1 to 200 characters.");
    const json body = dev::seed_body(request);
    const auto records = dev::seed_records(body, "messages");
    const std::int64_t now = storage::now_ms();
    std::vector<json> messages;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const dev::SeedRecord& record = records[i];
      const std::string role = record.text("role");
      if (role != "user" && role != "assistant") record.refuse("role", "must be user or assistant.");
      if (!record.raw("content").is_string()) record.refuse("content", "must be text.");
      // Copied from the raw body at the same index as the checked record, so other fields are
      // kept. Without "at", three messages at now = 1000 get 997, 998 and 999.
      json message = body["messages"][i];
      // Seeded in order, a millisecond apart, unless the test says when.
      if (!message.contains("at")) message["at"] = now - static_cast<std::int64_t>(records.size() - i);
      messages.push_back(std::move(message));
    }
    // Stored in one call after the loop, so an exception on a later record leaves nothing half
    // seeded.
    threads.add_messages(owner.profile_id, thread_id, messages);
    return http::Response::envelope({{"session_id", thread_id}, {"message_count", messages.size()}}, 201);
  });
}

}  // namespace velto::agent
