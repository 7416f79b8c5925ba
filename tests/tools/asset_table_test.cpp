// The asset table generated from fixture/dist, checked through the same interface the
// shell uses: lookups, decompressed bytes, content types and policy hashes.
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asset_table.h"

namespace {

namespace fs = std::filesystem;
using velto::assets::Asset;

const fs::path kFixture = VELTO_FIXTURE_DIR;

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> fixture_paths() {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(kFixture / "dist"))
    if (entry.is_regular_file()) paths.insert("/" + fs::relative(entry.path(), kFixture / "dist").generic_string());
  return paths;
}

std::string decompress(const Asset& asset) {
  std::string out(asset.size, '\0');
  std::size_t out_size = out.size();
  const auto result = BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &out_size,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  EXPECT_EQ(result, BROTLI_DECODER_RESULT_SUCCESS) << asset.path;
  out.resize(out_size);
  return out;
}

TEST(AssetTable, HoldsEveryFileOfTheFolderUnderItsRequestPath) {
  std::set<std::string> in_table;
  for (const Asset& a : velto::assets::all()) in_table.emplace(a.path);
  EXPECT_EQ(in_table, fixture_paths());
  EXPECT_EQ(velto::assets::all().size(), in_table.size()) << "a path is listed twice";
}

TEST(AssetTable, FindsEveryPathAndReturnsItsOwnEntry) {
  for (const std::string& path : fixture_paths()) {
    const Asset* found = velto::assets::find(path);
    ASSERT_NE(found, nullptr) << path;
    EXPECT_EQ(found->path, path);
  }
}

TEST(AssetTable, AbsentPathsAndNearMissesAreNotFound) {
  const char* absent[] = {
      "",                         // empty
      "/",                        // the page itself is found through the shell's fallback, not here
      "index.html",               // missing leading slash
      "/index.htm",               // one character short
      "/index.html ",             // one character long
      "/Index.html",              // case differs
      "/index.html?x=1",          // query string
      "/assets/app-Ab12Cd34.JS",  // extension case differs
      "/assets/app-Ab12Cd35.js",  // hash differs in one character
      "/assets/",                 // a folder
      "/nested/deeper",           // a folder without the slash
      "/page.html",               // a nested file's name at the root
      "//index.html",             // doubled slash
      "/vault",                   // a screen route
      // same length, first and last 16 bytes as an existing path: the same slot, so
      // only the full comparison can turn it away
      "/assets/vendor-react-DOM-client-Bx7Qm2Lp.js",
  };
  for (const char* path : absent) EXPECT_EQ(velto::assets::find(path), nullptr) << '"' << path << '"';
  const std::string with_nul("/index.html\0", 12);
  EXPECT_EQ(velto::assets::find(with_nul), nullptr);
}

TEST(AssetTable, DecompressesToTheOriginalBytes) {
  for (const Asset& a : velto::assets::all()) {
    const std::string original = read_bytes(kFixture / "dist" / std::string(a.path.substr(1)));
    EXPECT_EQ(a.size, original.size()) << a.path;
    EXPECT_EQ(decompress(a), original) << a.path;
  }
}

TEST(AssetTable, ContentTypeFollowsTheExtension) {
  const std::map<std::string, std::string> expected = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/delete-account.html", "text/html; charset=utf-8"},
      {"/nested/deeper/page.html", "text/html; charset=utf-8"},
      {"/assets/app-Ab12Cd34.js", "text/javascript; charset=utf-8"},
      {"/assets/vendor-react-dom-client-Bx7Qm2Lp.js", "text/javascript; charset=utf-8"},
      {"/page-frame/runtime.js", "text/javascript; charset=utf-8"},
      {"/assets/worker-Zz9y.mjs", "text/javascript; charset=utf-8"},
      {"/assets/style-K2pQ.css", "text/css; charset=utf-8"},
      {"/assets/sql-wasm-Q1w2.wasm", "application/wasm"},
      {"/assets/build-info.json", "application/json"},
      {"/favicon.png", "image/png"},
      {"/fonts/inter-latin.woff2", "font/woff2"},
      {"/icon.svg", "image/svg+xml"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/notes.xyz", "application/octet-stream"},
      {"/docs/caf\u00e9 menu.txt", "text/plain; charset=utf-8"},
  };
  ASSERT_EQ(expected.size(), fixture_paths().size()) << "a fixture file has no expected type";
  for (const auto& [path, type] : expected) {
    const Asset* a = velto::assets::find(path);
    ASSERT_NE(a, nullptr) << path;
    EXPECT_EQ(a->content_type, type) << path;
  }
}

// The expected hashes were computed with openssl, not with the generator's code.
TEST(AssetTable, ScriptHashesMatchAnIndependentSha256) {
  std::ifstream in(kFixture / "expected-script-hashes.txt");
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') expected.push_back(line.substr(line.find(' ') + 1));
  ASSERT_EQ(expected.size(), 6u);
  std::vector<std::string> actual(velto::assets::script_hashes().begin(), velto::assets::script_hashes().end());
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

}  // namespace
