#pragma once
// A request as the route handlers see it: already read, body capped, independent of libsoup.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::http {

// Who a verified access token says the caller is (filled only on /v1 and /api/agent).
struct AccessClaims {
  std::string user_id;
  std::string profile_id;
};

struct Request {
  std::string method;
  std::string path;  // percent-encoded, without the query
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> params;  // decoded path parameters (":id")
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;
  // A large JSON body the server parsed ahead, off the main loop (discarded when it did not
  // parse); null otherwise, and the body is parsed where it is read.
  std::shared_ptr<const nlohmann::json> parsed_body;
  bool from_loopback = false;
  std::string client_address;  // the peer's IP address as text; empty when not an IP peer
  std::optional<AccessClaims> access;

  std::optional<std::string> header(std::string_view lower_name) const {
    for (const auto& [name, value] : headers)
      if (name == lower_name) return value;
    return std::nullopt;
  }
  std::optional<std::string> query_value(const std::string& name) const {
    auto it = query.find(name);
    if (it == query.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace velto::http
