#pragma once
// Lets WebKitWebDriver drive the main window (`--automation`). The driver gets
// the same window, page and commands as a normal start; it only takes over
// the view once a session begins.
#include <webkit2/webkit2.h>

namespace velto {

// Call before the first load. `view` must have been created with
// is-controlled-by-automation.
void allow_automation(WebKitWebContext* context, WebKitWebView* view);

}  // namespace velto
