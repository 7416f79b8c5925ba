// Which URLs the page may hand to the desktop's opener.
#include <gtest/gtest.h>

#include "opener_scope.h"

namespace velto {
namespace {

// Runs a table of URLs through opener_allows: web, mailto and tel links pass, an upper-case scheme
// included, while local paths and other schemes are refused.
TEST(OpenerScope, OnlyWebMailAndPhoneLinks) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c : {
           Case{"https://example.com/a?b=c", true},
           Case{"http://example.com", true},
           Case{"HTTPS://EXAMPLE.COM", true},
           Case{"mailto:someone@example.com", true},
           Case{"tel:+441234567890", true},
           Case{"file:///etc/passwd", false},
           Case{"/home/user/report.pdf", false},
           Case{"javascript:alert(1)", false},
           Case{"velto://app/", false},
           Case{"smb://server/share", false},
           Case{"https:example.com", false},
           Case{" https://example.com", false},
           Case{"", false},
       }) {
    // A mismatch does not end the loop, so the URL label tells failing rows apart.
    EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
  }
}

}  // namespace
}  // namespace velto
