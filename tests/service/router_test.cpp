// The router on its own: how a path is split and decoded, which route a path reaches, and the
// tables it refuses at start. A path that reaches the wrong handler skips that handler's checks,
// so these are the cases an attacker would try.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "http/router.h"

namespace velto::http {
namespace {

TEST(RouterPaths, SplitsAndDecodesEachSegmentOnItsOwn) {
  struct Case {
    const char* path;
    std::optional<std::vector<std::string>> segments;  // nothing: refused
  };
  const Case cases[] = {
      {"/", std::vector<std::string>{""}},
      {"/a/b", std::vector<std::string>{"a", "b"}},
      {"/a/b/", std::vector<std::string>{"a", "b", ""}},
      {"/a//b", std::vector<std::string>{"a", "", "b"}},
      {"/a/b%2Fc", std::vector<std::string>{"a", "b/c"}},  // an encoded slash stays inside its segment
      {"/a/%2E%2E", std::vector<std::string>{"a", ".."}},
      {"/a/./b", std::vector<std::string>{"a", ".", "b"}},  // dot segments are not resolved here
      {"/caf%C3%A9", std::vector<std::string>{"caf\xC3\xA9"}},
      {"/a%20b", std::vector<std::string>{"a b"}},
      {"", std::nullopt},
      {"a/b", std::nullopt},
      {"/a/%zz", std::nullopt},
      {"/a/%4", std::nullopt},
      {"/a/%", std::nullopt},
      {"/a/%00", std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    const bool ok = split_path(c.path, out);
    EXPECT_EQ(ok, c.segments.has_value()) << c.path;
    if (ok && c.segments) EXPECT_EQ(out, *c.segments) << c.path;
  }
}

// Each handler answers with its pattern, so a match shows which route took the path.
Router items_router() {
  Router router;
  for (const char* pattern : {"/v1/items", "/v1/items/shared", "/v1/items/:id", "/v1/items/:id/content",
                              "/v1/items/:id/shares/:share"})
    router.add("GET", pattern, [pattern](Request&) { return Response::json(pattern); });
  router.add("DELETE", "/v1/items/:id", [](Request&) { return Response::no_content(); });
  return router;
}

std::string reached(const RouteMatch& match) {
  if (!match.route) return "";
  Request request;
  return nlohmann::json::parse(match.route->handler(request).body).get<std::string>();
}

TEST(RouterPaths, APathReachesOnlyTheRouteOfItsOwnShape) {
  struct Case {
    const char* path;
    const char* route;  // "" when none answers
    std::map<std::string, std::string> params;
  };
  const Case cases[] = {
      {"/v1/items", "/v1/items", {}},
      {"/v1/items/shared", "/v1/items/shared", {}},
      {"/v1/items/01J0", "/v1/items/:id", {{"id", "01J0"}}},
      {"/v1/items/01J0/content", "/v1/items/:id/content", {{"id", "01J0"}}},
      {"/v1/items/a/shares/b", "/v1/items/:id/shares/:share", {{"id", "a"}, {"share", "b"}}},
      {"/v1/items/%30%31J0", "/v1/items/:id", {{"id", "01J0"}}},
      // A parameter never spans segments: an encoded slash is part of one value, and the
      // value never takes the path of a longer route.
      {"/v1/items/01J0%2Fcontent", "/v1/items/:id", {{"id", "01J0/content"}}},
      {"/v1/items/a%2Fshares%2Fb", "/v1/items/:id", {{"id", "a/shares/b"}}},
      {"/v1/items%2F01J0", "", {}},
      // Trailing slashes and empty segments are other paths, and a parameter is never empty.
      {"/v1/items/", "", {}},
      {"/v1/items/01J0/", "", {}},
      {"/v1/items//content", "", {}},
      {"/v1//items", "", {}},
      {"/v1/items/a/shares/", "", {}},
      // Dot segments are not resolved into another route; as a value they reach the handler,
      // which checks its ids.
      {"/v1/items/01J0/..", "", {}},
      {"/v1/./items", "", {}},
      {"/v1/items/%2E%2E", "/v1/items/:id", {{"id", ".."}}},
      {"/V1/items", "", {}},
      {"/v1/items/%zz", "", {}},
  };
  const Router router = items_router();
  for (const Case& c : cases) {
    const RouteMatch match = router.match("GET", c.path);
    EXPECT_EQ(reached(match), c.route) << c.path;
    if (match.route) EXPECT_EQ(match.params, c.params) << c.path;
  }
}

TEST(RouterPaths, AnotherMethodOnAKnownPathIsToldApartFromAnUnknownPath) {
  const Router router = items_router();
  const RouteMatch wrong_method = router.match("POST", "/v1/items/01J0");
  EXPECT_EQ(wrong_method.route, nullptr);
  EXPECT_TRUE(wrong_method.path_known);
  const RouteMatch deleting = router.match("DELETE", "/v1/items/01J0");
  ASSERT_NE(deleting.route, nullptr);
  EXPECT_EQ(deleting.params.at("id"), "01J0");
  EXPECT_FALSE(router.match("GET", "/v1/nothing").path_known);
}

TEST(RouterPaths, TheBodyCapIsTheLargestOfTheRoutesAtThatPath) {
  Router router;
  auto ok = [](Request&) { return Response::no_content(); };
  router.add("POST", "/v1/uploads/:id/chunks/:index", ok, 8 * 1024 * 1024);
  router.add("PUT", "/v1/uploads/:id/chunks/:index", ok);
  router.add("POST", "/v1/uploads", ok);
  EXPECT_EQ(router.body_limit("/v1/uploads/a/chunks/0"), 8u * 1024 * 1024);
  EXPECT_EQ(router.body_limit("/v1/uploads"), kJsonBodyLimit);
  // A path no route has, or one that does not decode, gets the JSON cap, never more.
  EXPECT_EQ(router.body_limit("/v1/uploads/a%2Fchunks%2F0"), kJsonBodyLimit);
  EXPECT_EQ(router.body_limit("/v1/%zz"), kJsonBodyLimit);
}

TEST(RouterTable, RefusesARouteThatCouldNeverAnswerOrWhoseAnswerWouldDependOnFamilyOrder) {
  struct Added {
    const char* family;
    const char* method;
    const char* pattern;
  };
  struct Case {
    const char* name;
    Added first;
    Added second;
    bool refused;
  };
  const Case cases[] = {
      {"literal after a parameter beside it", {"a", "GET", "/x/:id"}, {"a", "GET", "/x/pages"}, true},
      {"the same pattern twice", {"a", "GET", "/x/:id"}, {"a", "GET", "/x/:key"}, true},
      {"literal before a parameter beside it", {"a", "GET", "/x/pages"}, {"a", "GET", "/x/:id"}, false},
      {"the same path under another method", {"a", "GET", "/x/:id"}, {"a", "POST", "/x/pages"}, false},
      {"families sharing a literal path", {"a", "GET", "/x/pages"}, {"b", "GET", "/x/pages"}, true},
      {"a family's parameter over another's literal", {"a", "GET", "/x/pages"}, {"b", "GET", "/x/:id"}, true},
      {"a family's literal under another's parameter", {"a", "GET", "/x/:id"}, {"b", "GET", "/x/pages"}, true},
      {"families under different prefixes", {"a", "GET", "/x/:id"}, {"b", "GET", "/y/:id"}, false},
      {"families at different depths", {"a", "GET", "/x/:id"}, {"b", "GET", "/x/:id/runs"}, false},
      {"families on one path with other methods", {"a", "GET", "/x/:id"}, {"b", "DELETE", "/x/:id"}, false},
  };
  auto ok = [](Request&) { return Response::no_content(); };
  for (const Case& c : cases) {
    Router router;
    router.begin_family(c.first.family);
    router.add(c.first.method, c.first.pattern, ok);
    router.begin_family(c.second.family);
    if (c.refused)
      EXPECT_THROW(router.add(c.second.method, c.second.pattern, ok), std::logic_error) << c.name;
    else
      EXPECT_NO_THROW(router.add(c.second.method, c.second.pattern, ok)) << c.name;
  }
}

}  // namespace
}  // namespace velto::http
