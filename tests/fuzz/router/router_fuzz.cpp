// The router on any request line: "<METHOD> <path>". Path decoding must refuse what does not
// decode, never hand a handler a segment with a NUL, and a matched route must be one of the
// method asked for with every ":name" filled. Decoded segments end up in error texts, so
// writing one into a JSON reply must never throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "http/json_text.h"
#include "http/router.h"

namespace {

const velto::http::Router& routes() {
  static const velto::http::Router router = [] {
    velto::http::Router r;
    for (const char* pattern : {"/health", "/api/auth/sign-in", "/api/auth/profiles/:profileId",
                                "/v1/vault/items", "/v1/vault/items/:id", "/v1/vault/items/:id/content",
                                "/v1/vault/uploads/:uploadId/chunks/:index", "/api/agent/threads/:threadId/messages",
                                "/avatars/:name", "/v1/workflows/:id/runs/:runId"}) {
      r.add("GET", pattern, nullptr);
      r.add("POST", pattern, nullptr, 64 * 1024 * 1024);
    }
    return r;
  }();
  return router;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t space = input.find(' ');
  if (space == std::string::npos) return 0;
  const std::string method = input.substr(0, space);
  const std::string path = input.substr(space + 1);

  std::vector<std::string> segments;
  if (velto::http::split_path(path, segments)) {
    for (const std::string& segment : segments) {
      if (segment.find('\0') != std::string::npos) __builtin_trap();
      (void)velto::http::json_text({{"error", "No chunk " + segment + "."}});
    }
  }

  const velto::http::RouteMatch match = routes().match(method, path);
  if (match.route) {
    if (match.route->method != method || !match.path_known) __builtin_trap();
    for (const auto& [name, value] : match.params)
      if (value.empty() || value.find('\0') != std::string::npos) __builtin_trap();
  }
  if (routes().body_limit(path) < velto::http::kJsonBodyLimit) __builtin_trap();
  return 0;
}
