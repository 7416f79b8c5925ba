#pragma once
// Notes in the log when the main window's page has finished loading; start-up
// measurements and end-to-end tests wait for that line.
#include <webkit2/webkit2.h>

#include <string>

namespace velto {

// `label` names the window the view belongs to; only "main" is reported.
void install_page_load_hook(WebKitWebView* view, std::string label);

}  // namespace velto
