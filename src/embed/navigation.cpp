#include "navigation.h"

#include <glib.h>

#include "background_work.h"
#include "content_policy.h"
#include "identity.h"
#include "logging.h"
#include "opener.h"

namespace velto::navigation {
namespace {

std::string scheme_of(std::string_view url) {
  const char* scheme = g_uri_peek_scheme(std::string(url).c_str());  // lower-cased, interned
  return scheme != nullptr ? scheme : "";
}

struct HookState {
  std::string app_origin;
};

void open_externally(const std::string& url) {
  logging::info(logging::kApp, "opening external link in system browser: " + url);
  // The desktop may need a moment to start the handler; the window does not wait.
  // A failure is logged by the opener and the navigation stays cancelled.
  run_in_background([url] { (void)opener::open_uri(url); }, [] {});
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses keep WebKit's own handling
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri == nullptr) return FALSE;

  const auto* state = static_cast<const HookState*>(data);
  if (decide(uri, state->app_origin) == Decision::allow) return FALSE;
  open_externally(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

Decision decide(std::string_view url, std::string_view app_origin) {
  const std::string scheme = scheme_of(url);
  // Only the application itself may replace the page. Comparing the whole origin
  // (not just the host name) keeps another port on the same host out of the window.
  if (!app_origin.empty() && content_policy::origin_of(url) == app_origin) return Decision::allow;
  if (scheme == identity::kAppScheme) return Decision::allow;
  if (scheme == "http" || scheme == "https" || scheme == "tel" || scheme == "mailto") {
    return Decision::open_externally;
  }
  // about:, blob:, data: and the like stay inside the window.
  return Decision::allow;
}

void install_hook(WebKitWebView* view, std::string app_origin) {
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy), new HookState{std::move(app_origin)},
                        [](gpointer data, GClosure*) { delete static_cast<HookState*>(data); },
                        GConnectFlags{});
}

}  // namespace velto::navigation
