// The web application port: files with their types, index.html for app paths, and nothing
// outside the web root.

#include <gtest/gtest.h>

#include <fstream>

#include "test_accounts.h"
#include "web/static_site.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Builds a web root with a text file beside it and a symlink inside it that points at that file,
// so leaving the root by path and leaving it by link can be tested separately.
class StaticSite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velto-web-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    base = pattern;
    root = base / "dist";
    fs::create_directories(root / "assets");
    write(root / "index.html", "<!doctype html><title>Velto</title>");
    write(root / "assets" / "app-1a2b.js", "console.log(1)");
    write(root / "assets" / "font.woff2", "wOF2");
    write(base / "secret.txt", "outside");
    fs::create_symlink(base / "secret.txt", root / "assets" / "link.txt");
  }
  void TearDown() override { fs::remove_all(base); }
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  fs::path base, root;
};

TEST_F(StaticSite, ResolvesFilesAppPathsAndNothingOutside) {
  // An empty `expected` means the URL must be refused. /settings/account has no file and gets
  // index.html, since the application handles such paths itself, while a missing script is
  // refused, so a page asking for JavaScript is not handed HTML. The ways out of the root are
  // tried both plain and percent-encoded.
  const struct {
    const char* url;
    std::optional<fs::path> expected;  // relative to root
  } cases[] = {
      {"/", fs::path("index.html")},
      {"/assets/app-1a2b.js", fs::path("assets/app-1a2b.js")},
      {"/settings/account", fs::path("index.html")},
      {"/assets/missing.js", std::nullopt},
      {"/../secret.txt", std::nullopt},
      {"/assets/%2e%2e/%2e%2e/secret.txt", std::nullopt},
      {"/assets/..%2F..%2Fsecret.txt", std::nullopt},
      {"/assets/link.txt", std::nullopt},
      {"/assets/%00.js", std::nullopt},
  };
  for (const auto& c : cases) {
    auto resolved = web::resolve_static_path(root, c.url);
    if (!c.expected) {
      EXPECT_FALSE(resolved) << c.url << " → " << (resolved ? resolved->string() : "");
    } else {
      ASSERT_TRUE(resolved) << c.url;
      // fs::relative resolves symlinks on both sides first, so the comparison holds even if the
      // temporary folder is itself reached through a link.
      EXPECT_EQ(fs::relative(*resolved, root), *c.expected) << c.url;
    }
  }
}

TEST_F(StaticSite, ServesTheBuiltInterfaceOnTheWebPort) {
  // Dev mode is off, and the empty last field makes the service use a fresh data folder.
  ServiceProcess service({false, {"--web-root", root.string()}, {}});
  const struct {
    const char* path;
    int status;
    const char* type;
    const char* body;
  } cases[] = {
      {"/", 200, "text/html; charset=utf-8", "<!doctype html><title>Velto</title>"},
      {"/chat/home", 200, "text/html; charset=utf-8", "<!doctype html><title>Velto</title>"},
      {"/assets/app-1a2b.js", 200, "text/javascript; charset=utf-8", "console.log(1)"},
      {"/assets/font.woff2", 200, "font/woff2", "wOF2"},
      {"/assets/missing.css", 404, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Reply reply = get(service.web() + c.path);
    EXPECT_EQ(reply.status, c.status) << c.path;
    if (c.type) {
      EXPECT_EQ(reply.header("content-type"), c.type) << c.path;
    }
    if (c.body) {
      EXPECT_EQ(reply.body, c.body) << c.path;
    }
  }
  // Assets may be cached for good, but index.html has to be checked again on each load, so that a
  // browser finds the asset names of a newer build.
  EXPECT_NE(get(service.web() + "/assets/app-1a2b.js").header("cache-control").find("immutable"), std::string::npos);
  EXPECT_EQ(get(service.web() + "/").header("cache-control"), "no-cache");
  EXPECT_EQ(send("POST", service.web() + "/", "x").status, 405);
}

TEST_F(StaticSite, SaysSoWhenTheInterfaceIsNotBuilt) {
  // SetUp does not create this folder. The service must still start, or the constructor would
  // throw, and the problem shows up in the replies instead.
  ServiceProcess service({false, {"--web-root", (base / "empty").string()}, {}});
  Reply reply = get(service.web() + "/");
  EXPECT_EQ(reply.status, 503);
  EXPECT_NE(reply.body.find("has not been built yet"), std::string::npos);
}

}  // namespace
}  // namespace velto::test
