/*
 * Answers the chat's read requests: agent status, the session list and one session's messages.
 * Each handler first resolves the caller to a profile, and that profile id scopes what is read.
 * The two session routes then call require_started before looking at the query, and turn bad
 * parameters into a 400 instead of quietly correcting them. The handlers keep references to the
 * stores and the startup object, which must therefore outlive the router.
 */
#include "agent/history_routes.h"

#include <charconv>

#include "agent/agent_caller.h"
#include "http/http_error.h"

namespace velto::agent {

namespace {

using nlohmann::json;

// Only a missing parameter gets the fallback, which is not checked against the range. An empty
// value is refused like any other text that is not a number.
std::int64_t whole_number(const http::Request& request, const char* name, std::int64_t fallback, std::int64_t low,
                          std::int64_t high, const char* message) {
  auto text = request.query_value(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars stops at the first character it cannot use, so the end check is what refuses
  // "12abc"; it also takes no leading plus sign or space.
  if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
    throw http::bad_request(message);
  return value;
}

}  // namespace

void register_history_routes(http::Router& router, ThreadStore& threads, auth::ProfileStore& profiles,
                             AgentStartup& startup) {
  router.add("GET", "/api/agent/config", [&profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    // The local agent is always provisioned; while it "starts" the chat still connects and
    // shows the waiting state.
    return http::Response::envelope({{"status", startup.wake(who.profile_id) == 0 ? "ready" : "starting"},
                                     {"browser_available", false}});
  });

  router.add("GET", "/api/agent/api/sessions", [&threads, &profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    require_started(startup, who.profile_id);
    ThreadListQuery query;
    query.page = whole_number(request, "page", 1, 1, 1000000, "Page must be a whole number from 1.");
    // 101 is refused, not lowered to 100.
    query.per_page = whole_number(request, "per_page", 20, 1, 100, "Per page must be from 1 to 100.");
    query.channels = request.query_value("channels").value_or("include");
    // The allowed words are checked here so that the store only receives values from these fixed
    // sets; sort_by and order below follow the same rule.
    if (query.channels != "include" && query.channels != "exclude" && query.channels != "only")
      throw http::bad_request("Channels must be include, exclude or only.");
    query.search = request.query_value("search").value_or("");
    query.sort_by = request.query_value("sort_by").value_or("last_activity");
    if (query.sort_by != "last_activity" && query.sort_by != "name" && query.sort_by != "message_count")
      throw http::bad_request("Sort by must be last_activity, name or message_count.");
    const std::string order = request.query_value("order").value_or("desc");
    if (order != "asc" && order != "desc") throw http::bad_request("Order must be asc or desc.");
    query.ascending = order == "asc";
    ThreadPage page = threads.list(who.profile_id, query);
    json sessions = json::array();
    for (const auto& thread : page.threads) sessions.push_back(thread_summary_json(thread));
    return http::Response::json({{"sessions", sessions}, {"total", page.total}});
  });

  router.add("GET", "/api/agent/api/sessions/:id/messages", [&threads, &profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    require_started(startup, who.profile_id);
    // Either parameter turns paging on: "?page=2" alone means 50 per page, and "?per_page=10"
    // alone means page 1. With neither, the store gets a per_page of 0, a value a client cannot
    // send itself because the range starts at 1.
    const bool paged = request.query_value("page") || request.query_value("per_page");
    const std::int64_t page = whole_number(request, "page", 1, 1, 1000000, "Page must be a whole number from 1.");
    const std::int64_t per_page =
        paged ? whole_number(request, "per_page", 50, 1, 500, "Per page must be from 1 to 500.") : 0;
    MessagePage messages = threads.messages(who.profile_id, request.params.at("id"), page, per_page);
    return http::Response::json(
        {{"messages", messages.messages}, {"total", messages.total}, {"total_pages", messages.total_pages}});
  });
}

}  // namespace velto::agent
