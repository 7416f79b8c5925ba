#pragma once
// What the platform commands act on: the one window, its web view and the
// facilities registered at start-up.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "os_info.h"
#include "process_control.h"
#include "shell_events.h"
#include "window_theme.h"

namespace velto {

struct ShellContext {
  GtkWindow* window;
  WebKitWebView* view;
  ShellEvents& events;
  WindowTheme& theme;
  ProcessControl& process;
  const OsInfo& os;
  std::string bundle_type;
};

}  // namespace velto
