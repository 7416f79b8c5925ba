// The content-security policy text: directive order, where the script hashes
// go, and the configured origins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "asset_table.h"
#include "content_policy.h"
#include "endpoints.h"

namespace velto::content_policy {
namespace {

// directive name → its sources, in order of appearance
std::vector<std::pair<std::string, std::vector<std::string>>> parse(const std::string& policy) {
  // A vector of pairs, not a map, keeps the order of the directives and any repeated name, so two
  // policies can be compared position by position.
  std::vector<std::pair<std::string, std::vector<std::string>>> directives;
  std::stringstream parts(policy);
  // The text is cut at each ";" and the words after it are read with >>, which skips the space
  // left by "; ". So "a x; b y" gives {a: x} and {b: y}. A policy ending in "; " would add one
  // more entry with an empty name.
  for (std::string part; std::getline(parts, part, ';');) {
    std::stringstream words(part);
    std::string name;
    words >> name;
    std::vector<std::string> sources;
    for (std::string word; words >> word;) sources.push_back(word);
    directives.emplace_back(name, sources);
  }
  return directives;
}

std::vector<std::string> sources_of(const std::string& policy, const std::string& directive) {
  // The first directive with the name wins. The parsed list is a temporary that lives until the
  // loop ends, so the sources are returned as a copy.
  for (auto& [name, sources] : parse(policy)) {
    if (name == directive) return sources;
  }
  // ADD_FAILURE marks the test as failed but does not stop it; the empty list lets the caller's
  // own checks run on.
  ADD_FAILURE() << "no " << directive << " in " << policy;
  return {};
}

const Origins kRelease{"https://api.velto.app", "https://openrouter.ai", "https://eu.i.posthog.com",
                       "https://eu-assets.i.posthog.com"};

TEST(ContentPolicy, DirectivesAndSourcesComeInTheFixedOrder) {
  const std::string text = policy(kRelease, {});
  // The whole text is compared, so a changed space, order or separator fails here. The service
  // origin shows up twice, as https and as wss, while the other three are listed as given.
  EXPECT_EQ(text,
            "default-src 'self' 'unsafe-inline' 'unsafe-eval'; "
            "script-src 'self' 'unsafe-inline' 'unsafe-eval' blob: velto://app/page-frame/runtime.js; "
            "connect-src 'self' http://localhost:* http://127.0.0.1:* ws://localhost:* ws://127.0.0.1:* "
            "https://api.velto.app wss://api.velto.app https://openrouter.ai https://eu.i.posthog.com "
            "https://eu-assets.i.posthog.com; "
            "img-src 'self' http://localhost:* http://127.0.0.1:* blob: data: https:; "
            "media-src 'self' blob: data:; "
            "style-src 'self' 'unsafe-inline'; "
            "font-src 'self' data:");
}

TEST(ContentPolicy, TableHashesJoinScriptSrcOnlyAndStylesKeepUnsafeInline) {
  const std::span<const std::string_view> hashes = assets::script_hashes();
  // With an empty table both policies below would be equal and the comparisons would prove
  // nothing, so the test stops here.
  ASSERT_FALSE(hashes.empty()) << "the fixture's inline and module scripts should have hashes";
  const std::string with = policy(kRelease, hashes);
  const std::string without = policy(kRelease, {});

  // Starting from the policy without hashes pins their place: after all the fixed script sources,
  // in table order.
  std::vector<std::string> expected_scripts = sources_of(without, "script-src");
  for (std::string_view hash : hashes) expected_scripts.emplace_back(hash);
  EXPECT_EQ(sources_of(with, "script-src"), expected_scripts);

  // Everything but script-src is untouched, style-src above all: a hash there
  // would silently void 'unsafe-inline' for the interface's inline styles.
  auto with_directives = parse(with);
  auto without_directives = parse(without);
  // The loop uses one index for both lists, so a difference in length has to stop the test first.
  ASSERT_EQ(with_directives.size(), without_directives.size());
  for (std::size_t i = 0; i < with_directives.size(); ++i) {
    if (with_directives[i].first == "script-src") continue;
    EXPECT_EQ(with_directives[i], without_directives[i]);
  }
  EXPECT_EQ(sources_of(with, "style-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
}

TEST(ContentPolicy, ConfiguredServiceOriginIsTheOneTheInterfaceUses) {
  const Origins configured = configured_origins();
  EXPECT_EQ(configured.api_base_url, endpoints::kApiBaseUrl);
  const std::vector<std::string> connect = sources_of(policy(configured, {}), "connect-src");
  const std::string api = origin_of(endpoints::kApiBaseUrl);
  const std::string authority = api.substr(api.find("://") + 3);
  for (const std::string& expected : std::vector<std::string>{
           "https://" + authority, "wss://" + authority, origin_of(endpoints::kModelListBaseUrl),
           origin_of(endpoints::kAnalyticsIngestOrigin), origin_of(endpoints::kAnalyticsAssetOrigin)}) {
    // Only membership is checked, so the position within connect-src does not matter here.
    EXPECT_NE(std::find(connect.begin(), connect.end(), expected), connect.end()) << expected;
  }
}

TEST(ContentPolicy, ASourceNamedTwiceIsListedOnce) {
  // The local build points the service and the model list at the same host.
  const Origins local{"http://127.0.0.1:8686", "http://127.0.0.1:8686/models", "https://eu.i.posthog.com",
                      "https://eu.i.posthog.com"};
  // The first two entries differ as text and become equal only once "/models" is dropped, so
  // duplicates have to be removed after each URL is reduced to its origin.
  const std::vector<std::string> connect = sources_of(policy(local, {}), "connect-src");
  EXPECT_EQ(std::count(connect.begin(), connect.end(), "https://eu.i.posthog.com"), 1);
  EXPECT_EQ(std::count(connect.begin(), connect.end(), "http://127.0.0.1:8686"), 1);
}

TEST(OriginOf, KeepsSchemeHostAndExplicitPortOnly) {
  const std::map<std::string, std::string> cases = {
      {"https://api.velto.app", "https://api.velto.app"},
      {"https://api.velto.app/v1/things?x=1#y", "https://api.velto.app"},
      {"http://127.0.0.1:8686/models", "http://127.0.0.1:8686"},
      {"velto://app/index.html", "velto://app"},
      {"mailto:someone@example.com", ""},
      {"not a url", ""},
      {"", ""},
  };
  // Text without a scheme and host, such as a mailto address, gives an empty origin rather than an
  // error.
  for (const auto& [url, origin] : cases) EXPECT_EQ(origin_of(url), origin) << url;
}

}  // namespace
}  // namespace velto::content_policy
