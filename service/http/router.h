#pragma once
// Method + path pattern → handler. Patterns are literal segments and ":name" segments; each
// path family registers its own routes, so adding a family never touches this file.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "http/request.h"
#include "http/response.h"

namespace velto::http {

using Handler = std::function<Response(Request&)>;

inline constexpr std::size_t kJsonBodyLimit = 1024 * 1024;

// Routes that spend long on the CPU (Argon2id takes about half a second) run on a worker
// thread so the main loop keeps answering everyone else meanwhile.
enum class Runs { kOnMainLoop, kOnWorkerThread };

struct Route {
  std::string method;
  std::vector<std::string> segments;
  Handler handler;
  std::size_t max_body = kJsonBodyLimit;
  Runs runs = Runs::kOnMainLoop;
  std::string family;  // the path family that added it
};

struct RouteMatch {
  const Route* route = nullptr;
  std::map<std::string, std::string> params;
  bool path_known = false;  // some route has this path, maybe under another method
};

class Router {
 public:
  // Routes are tried in the order they were added. A route that an earlier one would always
  // take (GET "/a/x" after GET "/a/:id") is a mistake in the table: it throws std::logic_error.
  void add(std::string method, const std::string& pattern, Handler handler,
           std::size_t max_body = kJsonBodyLimit, Runs runs = Runs::kOnMainLoop);
  // For handlers that hash or check passwords; they may touch only the stores and the mailer,
  // which are safe to use from a worker thread.
  void add_slow(std::string method, const std::string& pattern, Handler handler) {
    add(std::move(method), pattern, std::move(handler), kJsonBodyLimit, Runs::kOnWorkerThread);
  }
  // Routes added from now on belong to this path family. Two families never answer the same
  // path under the same method, so the order the families are registered in cannot matter:
  // a route that could take a path of another family's route throws std::logic_error.
  void begin_family(std::string name) { family_ = std::move(name); }
  RouteMatch match(const std::string& method, const std::string& path) const;
  // Largest body any route at this path accepts (the cap applied while the body streams in).
  std::size_t body_limit(const std::string& path) const;
  // Every route as its method and pattern ("/v1/vault/items/:id"), in the order added.
  std::vector<std::pair<std::string, std::string>> table() const;

 private:
  std::vector<Route> routes_;
  std::string family_;
};

// Splits "/a/b%2Fc" into {"a", "b/c"}; empty segments are kept so "/a//b" never matches "/a/b".
// Returns false when a segment does not decode (bad escapes, NUL).
bool split_path(const std::string& path, std::vector<std::string>& out);

}  // namespace velto::http
