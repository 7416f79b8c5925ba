/*
 * Keeps routes as lists of segments and compares them with a request path cut the same way.
 * Router::add checks a new pattern against the routes already stored before storing it, so match
 * can scan in insertion order and stop at the first route whose path and method both fit. Both
 * lookups use segments_match: match collects the path parameters, while body_limit passes null
 * because it asks only about the path.
 */
#include "http/router.h"

#include <glib.h>

#include <stdexcept>

namespace velto::http {

namespace {

bool is_parameter(const std::string& segment) { return !segment.empty() && segment[0] == ':'; }

// Cuts after the leading slash exactly as split_path does, so the two lists compare by position:
// "/" gives one empty segment and "/a/" gives "a" and an empty one. Nothing is percent-decoded
// here, so literals are compared as decoded text.
std::vector<std::string> pattern_segments(const std::string& pattern) {
  std::vector<std::string> out;
  std::size_t start = 1;
  while (start <= pattern.size()) {
    std::size_t slash = pattern.find('/', start);
    if (slash == std::string::npos) slash = pattern.size();
    out.push_back(pattern.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

bool segments_match(const Route& route, const std::vector<std::string>& segments,
                    std::map<std::string, std::string>* params) {
  if (route.segments.size() != segments.size()) return false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string& want = route.segments[i];
    if (is_parameter(want)) {
      // A parameter needs at least one character: "/a/:id" does not match "/a/", whose second
      // segment is empty.
      if (segments[i].empty()) return false;
      if (params) (*params)[want.substr(1)] = segments[i];
    } else if (want != segments[i]) {
      return false;
    }
  }
  return true;
}

// Whether `earlier` matches every path the pattern `later` matches.
bool takes_every_path_of(const Route& earlier, const std::vector<std::string>& later) {
  if (earlier.segments.size() != later.size()) return false;
  for (std::size_t i = 0; i < later.size(); ++i) {
    const std::string& taker = earlier.segments[i];
    // A parameter covers a literal or another parameter but not an empty segment; a literal covers
    // only itself. So "/a/:id" covers "/a/x", but not the other way round.
    if (is_parameter(taker) ? later[i].empty() : taker != later[i]) return false;
  }
  return true;
}

// Whether some path matches both patterns.
bool share_a_path(const Route& earlier, const std::vector<std::string>& later) {
  if (earlier.segments.size() != later.size()) return false;
  for (std::size_t i = 0; i < later.size(); ++i) {
    const std::string& a = earlier.segments[i];
    const std::string& b = later[i];
    // Overlap is wider than covering: "/:x/b" and "/a/:y" both match "/a/b", though neither takes
    // every path of the other.
    const bool both_match = is_parameter(a) ? (is_parameter(b) || !b.empty())
                                            : (is_parameter(b) ? !a.empty() : a == b);
    if (!both_match) return false;
  }
  return true;
}

}  // namespace

bool split_path(const std::string& path, std::vector<std::string>& out) {
  out.clear();
  if (path.empty() || path[0] != '/') return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string raw = path.substr(start, slash - start);
    // Decoding comes after the cut, so an escaped slash stays inside its segment instead of
    // starting a new one.
    char* decoded = g_uri_unescape_segment(raw.data(), raw.data() + raw.size(), nullptr);
    if (!decoded) return false;  // malformed escape or an escaped NUL
    out.emplace_back(decoded);
    g_free(decoded);
    start = slash + 1;
  }
  return true;
}

void Router::add(std::string method, const std::string& pattern, Handler handler, std::size_t max_body,
                 Runs runs) {
  std::vector<std::string> segments = pattern_segments(pattern);
  // Both checks run before the push, so a refused route leaves the table unchanged, and method is
  // still intact for the messages.
  for (const Route& earlier : routes_)
    if (earlier.method == method && takes_every_path_of(earlier, segments))
      throw std::logic_error(method + " " + pattern + " can never be reached: a route added before it takes every path");
  for (const Route& earlier : routes_)
    if (earlier.method == method && earlier.family != family_ && share_a_path(earlier, segments))
      throw std::logic_error(method + " " + pattern + " of " + family_ + " shares paths with a route of " +
                             earlier.family + ": which one answers would depend on the order of the families");
  routes_.push_back(Route{std::move(method), std::move(segments), std::move(handler), max_body, runs, family_});
}

RouteMatch Router::match(const std::string& method, const std::string& path) const {
  RouteMatch result;
  std::vector<std::string> segments;
  if (!split_path(path, segments)) return result;
  for (const Route& route : routes_) {
    // A fresh map for each route, since a failed comparison may already have stored some
    // parameters.
    std::map<std::string, std::string> params;
    if (!segments_match(route, segments, &params)) continue;
    // Set before the method is compared, so a path that exists only under other methods returns no
    // route but path_known true.
    result.path_known = true;
    if (route.method == method) {
      // Points into routes_, so a later add, which may reallocate the vector, can invalidate it.
      result.route = &route;
      result.params = std::move(params);
      return result;
    }
  }
  return result;
}

std::size_t Router::body_limit(const std::string& path) const {
  std::vector<std::string> segments;
  std::size_t limit = kJsonBodyLimit;
  if (!split_path(path, segments)) return limit;
  // The method is not considered, and a route with a smaller max_body never lowers the result
  // below kJsonBodyLimit.
  for (const Route& route : routes_)
    if (segments_match(route, segments, nullptr) && route.max_body > limit) limit = route.max_body;
  return limit;
}

std::vector<std::pair<std::string, std::string>> Router::table() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Route& route : routes_) {
    std::string pattern;
    for (const std::string& segment : route.segments) pattern += "/" + segment;
    out.emplace_back(route.method, pattern.empty() ? "/" : pattern);
  }
  return out;
}

}  // namespace velto::http
