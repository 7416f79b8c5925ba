// The per-extension types are checked on the fixture table; these are the awkward names.
#include "content_type.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentType, AwkwardNames) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/assets/LOGO.PNG", "image/png"},                            // extension case
      {"/assets/index-a.b.c.js", "text/javascript; charset=utf-8"},  // only the last dot counts
      {"/assets/index.js.map", "application/json"},
      {"/favicon.ico", "image/x-icon"},
      {"/fonts/x.woff", "font/woff"},
      {"/LICENSE", "application/octet-stream"},            // no extension
      {"/.well-known", "application/octet-stream"},        // a dot-file has no extension
      {"/v1.2/README", "application/octet-stream"},        // a dot in a folder is not an extension
      {"/archive.", "application/octet-stream"},           // empty extension
      {"/page.htmlx", "application/octet-stream"},         // longer than a known one
      {"", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(velto::assets::content_type_for(c.path), c.type) << c.path;
}

}  // namespace
