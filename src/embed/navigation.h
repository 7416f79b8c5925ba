#pragma once
// The `external-navigation` hook: the window only ever shows the application;
// web, mail and phone links go to the desktop's own handlers.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace velto::navigation {

enum class Decision { allow, open_externally };

// `app_origin` is where the interface is served from ("velto://app", or the
// development server in `--dev`).
Decision decide(std::string_view url, std::string_view app_origin);

// Connects the hook to the view's navigation and new-window decisions.
void install_hook(WebKitWebView* view, std::string app_origin);

}  // namespace velto::navigation
