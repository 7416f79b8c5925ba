// The `external-navigation` decision: what stays in the window and what goes
// to the desktop's own handler.
#include <gtest/gtest.h>

#include "navigation.h"

namespace velto::navigation {
namespace {

struct Case {
  const char* url;
  const char* app_origin;
  Decision expected;
};

class ExternalNavigation : public ::testing::TestWithParam<Case> {};

TEST_P(ExternalNavigation, Decides) {
  const Case& c = GetParam();
  EXPECT_EQ(decide(c.url, c.app_origin), c.expected) << c.url << " with the application at " << c.app_origin;
}

constexpr const char* kApp = "velto://app";
constexpr const char* kDev = "http://127.0.0.1:1420";

INSTANTIATE_TEST_SUITE_P(
    Urls, ExternalNavigation,
    ::testing::Values(
        // The application itself.
        Case{"velto://app/", kApp, Decision::allow}, Case{"velto://app/delete-account", kApp, Decision::allow},
        Case{"velto://app/#/vault", kApp, Decision::allow},
        // Web, mail and phone links leave the window.
        Case{"https://example.com/page", kApp, Decision::open_externally},
        Case{"http://example.com/", kApp, Decision::open_externally},
        Case{"HTTPS://EXAMPLE.COM/", kApp, Decision::open_externally},
        Case{"mailto:someone@example.com", kApp, Decision::open_externally},
        Case{"tel:+441234567890", kApp, Decision::open_externally},
        // A host named like the application's is still someone else's site.
        Case{"https://app/", kApp, Decision::open_externally},
        // Loopback pages other than the development server are external too.
        Case{"http://127.0.0.1:8686/", kApp, Decision::open_externally},
        // Everything else stays: about:, blob:, data:, our own scheme.
        Case{"about:blank", kApp, Decision::allow}, Case{"about:srcdoc", kApp, Decision::allow},
        Case{"blob:velto://app/6f0c2f6e-1d9b-4f55-9a3c-1f2e3d4c5b6a", kApp, Decision::allow},
        Case{"data:text/html,<p>hello</p>", kApp, Decision::allow},
        Case{"velto://elsewhere/", kApp, Decision::allow},
        Case{"file:///etc/passwd", kApp, Decision::allow},
        // In development the server on port 1420 is the application.
        Case{"http://127.0.0.1:1420/", kDev, Decision::allow},
        Case{"http://127.0.0.1:1420/src/main.tsx", kDev, Decision::allow},
        Case{"http://127.0.0.1:1421/", kDev, Decision::open_externally},
        Case{"https://example.com/", kDev, Decision::open_externally}));

}  // namespace
}  // namespace velto::navigation
