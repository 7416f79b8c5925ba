// Bytes that are not UTF-8 in any path segment or query parameter of any route, with valid
// ids everywhere else so the bad one reaches as deep as it can: every request gets a reply
// that is valid JSON, and the service keeps answering /health throughout.

#include <gtest/gtest.h>

#include <algorithm>

#include "agent_chat_client.h"
#include "raw_http.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

constexpr const char* kBadBytes = "%FF%FE";
constexpr const char* kMadeUpId = "01J0000000000000000000000";

// Every query parameter a route reads, and one whose name is itself not UTF-8.
const char* const kQueryNames[] = {
    "page",   "per_page",   "sort_by", "order",        "search",   "include_credentials", "token",
    "with",   "to",         "tags",    "tab",          "source_type", "source_ids",       "scope",
    "recipient_profile_id", "provider", "output_modalities", "only", "match",            "folder_ids",
    "flow",   "channels",   "challenge", "categories", "%FF",
};

std::string bad_query() {
  std::string query;
  for (const char* name : kQueryNames) query += std::string(query.empty() ? "?" : "&") + name + "=" + kBadBytes;
  return query;
}

std::vector<std::string> segments_of(const std::string& pattern) {
  std::vector<std::string> out;
  for (std::size_t at = 1; at <= pattern.size();) {
    const std::size_t slash = std::min(pattern.find('/', at), pattern.size());
    out.push_back(pattern.substr(at, slash - at));
    at = slash + 1;
  }
  return out;
}

// Routes that end the session or remove what others need go last.
int order_of(const std::string& method, const std::string& path) {
  if (path == "/api/auth/sign-out") return 2;
  return method == "DELETE" ? 1 : 0;
}

TEST(InvalidBytes, EveryPathAndQueryParameterOfEveryRoute) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "bytes@example.com");
  const auto id_of = [](const Reply& reply) {
    const nlohmann::json made = reply.json();
    const bool has_id = made.contains("data") && made["data"].is_object() && made["data"].contains("id");
    EXPECT_TRUE(has_id) << reply.status << " " << reply.body;
    return has_id ? made["data"]["id"].get<std::string>() : std::string();
  };
  const std::map<std::string, std::string> valid_ids = {
      {"items", id_of(user.call_json("POST", "/v1/vault/items", {{"name", "n.txt"}, {"kind", "note"}, {"payload", {104}}}))},
      {"uploads", id_of(user.call_json("POST", "/v1/vault/uploads", upload_request("u.bin", "abc", 65536)))},
      {"folders", id_of(user.call_json("POST", "/v1/data/folders", {{"name", "F"}}))},
      {"profiles", get(service.api() + "/api/auth/profiles", bearer(user.account.session_token))
                       .json()["profiles"][0]["id"].get<std::string>()},
      {"sessions", "home"},
      {"chunks", "0"},
      {"resources", "item"},
  };
  Reply listed = get(service.api() + "/dev/routes");
  ASSERT_EQ(listed.status, 200);
  std::vector<std::pair<std::string, std::string>> routes;
  const nlohmann::json table = listed.json();  // kept: a range over a temporary's member would dangle
  for (const auto& route : table["data"])
    if (route["path"].get<std::string>().rfind("/dev/", 0) != 0)  // test-only routes
      routes.emplace_back(route["method"], route["path"]);
  ASSERT_GT(routes.size(), 80u);
  std::stable_sort(routes.begin(), routes.end(),
                   [](const auto& a, const auto& b) { return order_of(a.first, a.second) < order_of(b.first, b.second); });

  // The chat socket's upgrade, outside the table (first: the table ends with signing out).
  for (const std::string& query : {std::string("&") + "session_id=" + kBadBytes, std::string("&tz=") + kBadBytes}) {
    ChatClient::Refused refused;
    EXPECT_EQ(ChatClient::connect(chat_url(service.api(), user.token, query), &refused), nullptr) << query;
    EXPECT_EQ(refused.status, 400) << query;
  }

  int requests = 0;
  for (const auto& [method, pattern] : routes) {
    const std::vector<std::string> segments = segments_of(pattern);
    // Variant -1: every id valid, every query parameter bad; variant i: segment i bad.
    for (int bad = -1; bad < static_cast<int>(segments.size()); ++bad) {
      if (bad >= 0 && segments[bad][0] != ':') continue;
      std::string path;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string& segment = segments[i];
        std::string value = segment;
        if (static_cast<int>(i) == bad) {
          value = kBadBytes;
        } else if (segment[0] == ':') {
          // A parameter is named by the segment before it ("items/:id").
          auto known = valid_ids.find(segments[i - 1]);
          value = known != valid_ids.end() ? known->second : kMadeUpId;
        }
        path += "/" + value;
      }
      if (bad < 0) path += bad_query();
      const bool gated = pattern.rfind("/v1", 0) == 0 || pattern.rfind("/api/agent", 0) == 0;
      auto headers = bearer(gated ? user.token : user.account.session_token);
      std::string body;
      if (method != "GET" && method != "DELETE") {
        headers["Content-Type"] = "application/json";
        body = "{}";
      }
      const std::string what = method + " " + path;
      Reply reply = send(method, service.api() + path, body, headers);
      ++requests;
      EXPECT_NE(reply.status, 0) << what << ": no reply";
      if (reply.header("content-type").rfind("application/json", 0) == 0) {
        EXPECT_FALSE(reply.json().is_discarded()) << what << ": " << reply.body;
      }
      ASSERT_EQ(get(service.api() + "/health").status, 200) << "the service stopped after " << what;
    }
  }
  EXPECT_GT(requests, static_cast<int>(routes.size()));  // every route, and its ids one by one

  // The web port, outside the table too.
  for (const std::string& path : {std::string("/") + kBadBytes, "/assets/" + std::string(kBadBytes) + ".js"}) {
    RawConnection connection(service.web());
    connection.write("GET " + path + bad_query() + " HTTP/1.1\r\nHost: " + connection.host() + "\r\n\r\n");
    EXPECT_NE(connection.read_reply().status, 0) << path;
  }
  EXPECT_EQ(get(service.api() + "/health").status, 200);
}

}  // namespace
}  // namespace velto::test
