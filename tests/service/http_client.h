#pragma once
// A small blocking HTTP client for the tests (libsoup, no cookie jar: cookies are sent by
// hand so each test says exactly what the browser would).

#include <nlohmann/json.hpp>
#include <map>
#include <string>

namespace velto::test {

struct Reply {
  int status = 0;  // 0 when no reply came (connection closed, refused)
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;

  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
  std::string header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? "" : it->second;
  }
  bool has_header(const std::string& lower_name) const { return headers.count(lower_name) != 0; }
};

Reply send(const std::string& method, const std::string& url, const std::string& body = "",
           const std::map<std::string, std::string>& headers = {});

inline Reply get(const std::string& url, const std::map<std::string, std::string>& headers = {}) {
  return send("GET", url, "", headers);
}
inline Reply post_json(const std::string& url, const nlohmann::json& body,
                       const std::map<std::string, std::string>& headers = {}) {
  auto with_type = headers;
  with_type.emplace("Content-Type", "application/json");
  return send("POST", url, body.dump(), with_type);
}
inline std::map<std::string, std::string> bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

}  // namespace velto::test
