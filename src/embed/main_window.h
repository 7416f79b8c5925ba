#pragma once
// The one window, "main": 1400 × 918, titled "Velto", painted #FAF9F5 before
// the page draws its first frame.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace velto {

struct MainWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

// Creates the window and its web view, not yet shown. Under automation the
// view is marked as driven by WebDriver, which WebKit requires of views handed
// to an automation session.
MainWindow create_main_window(WebKitWebContext* context, WebKitUserContentManager* content, bool automation,
                              bool developer_tools);

}  // namespace velto
