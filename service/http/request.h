#pragma once
// A request as the route handlers see it: already read, body capped, independent of libsoup.

#include <map>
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
  bool from_loopback = false;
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
