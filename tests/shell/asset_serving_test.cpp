// Serving the packaged interface: which file answers a path, what its headers
// say, and that the stored bytes come back exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asset_resolver.h"
#include "asset_scheme.h"
#include "asset_table.h"
#include "brotli_body.h"
#include "log_capture.h"

namespace velto {
namespace {

// The leading slash has to go: joining a directory with "/index.html" would discard the directory
// and give the absolute path. An empty request path makes substr throw, and a file that cannot be
// opened gives an empty string, which then shows up as a mismatch with the packed bytes.
std::string fixture_file(std::string_view request_path) {
  std::ifstream file(std::filesystem::path(VELTO_SHELL_FIXTURE_DIST) / std::string(request_path.substr(1)),
                     std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// `log` holds every line expected, in order; an empty list means that the path must be answered
// without a single fallback being noted.
struct FallbackCase {
  std::string requested;
  std::string served;
  std::vector<std::string> log;
};

class FallbackChain : public ::testing::TestWithParam<FallbackCase> {};

// The capture has to be in place before the lookup, because the lines are written while
// resolve_asset works through its candidates.
TEST_P(FallbackChain, ServesTheFirstCandidateFoundAndLogsEachStep) {
  const FallbackCase& c = GetParam();
  testing::LogCapture capture;
  const assets::Asset* asset = resolve_asset(c.requested);
  const std::vector<std::string> lines = capture.lines();

  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->path, c.served);
  EXPECT_EQ(lines, c.log);
}

// The candidates are the path itself, the path with .html, its index.html and finally the start
// page. A line is logged for each move to the next candidate, so the last line names the one
// served: /docs misses twice and logs two lines, /vault misses three times and logs three. The
// bare "/" goes to the start page with no line at all.
INSTANTIATE_TEST_SUITE_P(
    Paths, FallbackChain,
    ::testing::Values(
        FallbackCase{"/assets/app-1a2b3c.js", "/assets/app-1a2b3c.js", {}},
        FallbackCase{"/", "/index.html", {}},
        FallbackCase{"/delete-account",
                     "/delete-account.html",
                     {"DEBUG velto_app_lib: Asset `/delete-account` not found; fallback to /delete-account.html"}},
        FallbackCase{"/docs",
                     "/docs/index.html",
                     {"DEBUG velto_app_lib: Asset `/docs` not found; fallback to /docs.html",
                      "DEBUG velto_app_lib: Asset `/docs` not found; fallback to /docs/index.html"}},
        FallbackCase{"/vault",
                     "/index.html",
                     {"DEBUG velto_app_lib: Asset `/vault` not found; fallback to /vault.html",
                      "DEBUG velto_app_lib: Asset `/vault` not found; fallback to /vault/index.html",
                      "DEBUG velto_app_lib: Asset `/vault` not found; fallback to index.html"}},
        // Stray or hostile paths never fail: they end at the start page.
        FallbackCase{"/../../etc/passwd",
                     "/index.html",
                     {"DEBUG velto_app_lib: Asset `/../../etc/passwd` not found; fallback to /../../etc/passwd.html",
                      "DEBUG velto_app_lib: Asset `/../../etc/passwd` not found; fallback to "
                      "/../../etc/passwd/index.html",
                      "DEBUG velto_app_lib: Asset `/../../etc/passwd` not found; fallback to index.html"}}));

TEST(FallbackChain, LinesAreDebugLevelSoTheDefaultLogStaysQuiet) {
  setenv("VELTO_LOG", "info", 1);
  ::testing::internal::CaptureStderr();
  // This path goes through all three fallbacks, so it would print three lines if they were logged
  // at info level or above.
  const assets::Asset* asset = resolve_asset("/vault");
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // The variable is cleared before the assertions, since a failed ASSERT returns at once and would
  // leave the level set for the tests that follow.
  unsetenv("VELTO_LOG");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(logged, "");
}

struct HeaderCase {
  std::string path;
  std::string content_type;
};

class ResponseHeaders : public ::testing::TestWithParam<HeaderCase> {};

// The policy text is passed in by the test, so finding it on a page shows that it was handed
// through unchanged. The caller owns the returned headers and releases them at the end; the checks
// made while they are held are EXPECTs, so a failure still reaches that release.
TEST_P(ResponseHeaders, CarryTypeAndNosniffAndThePolicyOnlyOnHtml) {
  const HeaderCase& c = GetParam();
  const assets::Asset* asset = assets::find(c.path);
  ASSERT_NE(asset, nullptr) << c.path;
  SoupMessageHeaders* headers = asset_response_headers(asset->content_type, "default-src 'self'");

  EXPECT_STREQ(soup_message_headers_get_one(headers, "Content-Type"), c.content_type.c_str());
  EXPECT_STREQ(soup_message_headers_get_one(headers, "X-Content-Type-Options"), "nosniff");
  // This pointer belongs to the headers, so it must be compared before they are released. It is
  // null when no such header was set, which is what files other than HTML must show.
  const char* policy = soup_message_headers_get_one(headers, "Content-Security-Policy");
  // A prefix is compared because the full type also carries a charset, as in "text/html;
  // charset=utf-8".
  if (c.content_type.starts_with("text/html")) {
    EXPECT_STREQ(policy, "default-src 'self'");
  } else {
    EXPECT_EQ(policy, nullptr);
  }
  soup_message_headers_unref(headers);
}

// Both .js and .mjs must be served as JavaScript, because browsers refuse module scripts with
// another type. The .bin case expects the general binary type.
INSTANTIATE_TEST_SUITE_P(Types, ResponseHeaders,
                         ::testing::Values(HeaderCase{"/index.html", "text/html; charset=utf-8"},
                                           HeaderCase{"/delete-account.html", "text/html; charset=utf-8"},
                                           HeaderCase{"/assets/app-1a2b3c.js", "text/javascript; charset=utf-8"},
                                           HeaderCase{"/assets/worker-9f8e7d.mjs", "text/javascript; charset=utf-8"},
                                           HeaderCase{"/assets/app-1a2b3c.css", "text/css; charset=utf-8"},
                                           HeaderCase{"/favicon.png", "image/png"},
                                           HeaderCase{"/assets/inter-4e5f.woff2", "font/woff2"},
                                           HeaderCase{"/assets/module-5c6d.wasm", "application/wasm"},
                                           HeaderCase{"/manifest.webmanifest", "application/manifest+json"},
                                           HeaderCase{"/assets/data-7a7a.bin", "application/octet-stream"}));

TEST(AssetBodies, EveryPackedFileUnpacksToTheOriginalBytes) {
  // With an empty table the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(assets::all().empty());
  for (const assets::Asset& asset : assets::all()) {
    const Result<std::string> body = brotli_decompress(asset.brotli, asset.size);
    ASSERT_TRUE(body.ok()) << asset.path << ": " << body.error();
    EXPECT_EQ(body.value(), fixture_file(asset.path)) << asset.path;
  }
}

// The recorded size is a check as well as a hint: intact data must be refused when the size is off
// by one in either direction, just as half a stream is. A file of 100 bytes must therefore fail
// with 99 and with 101.
TEST(AssetBodies, DamagedOrMislabelledDataFailsInsteadOfServingGarbage) {
  const assets::Asset* asset = assets::find("/assets/data-7a7a.bin");
  ASSERT_NE(asset, nullptr);
  const std::span<const std::uint8_t> whole = asset->brotli;

  EXPECT_FALSE(brotli_decompress(whole.first(whole.size() / 2), asset->size).ok()) << "truncated stream";
  EXPECT_FALSE(brotli_decompress(whole, asset->size - 1).ok()) << "stream longer than recorded";
  EXPECT_FALSE(brotli_decompress(whole, asset->size + 1).ok()) << "stream shorter than recorded";
  // These bytes come from no packed file, so this case tests data that is wrong from the start. It
  // is also the one whose message is compared in full.
  const std::vector<std::uint8_t> noise(64, 0xFF);
  const Result<std::string> garbage = brotli_decompress(noise, asset->size);
  ASSERT_FALSE(garbage.ok());
  EXPECT_EQ(garbage.error(), "The packaged file is damaged and could not be unpacked.");
}

}  // namespace
}  // namespace velto
