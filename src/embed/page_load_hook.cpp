/*
 * Connects two log-only handlers to the view's load signals, one for the end of a load and one for
 * failures; neither changes how WebKit loads the page.
 */
#include "page_load_hook.h"

#include "identity.h"
#include "logging.h"

namespace velto {
namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  const auto* label = static_cast<const std::string*>(data);
  // The signal also reports earlier stages of a load, which are skipped here. WebKit emits the
  // finished stage after a failed load too.
  if (event == WEBKIT_LOAD_FINISHED && *label == identity::kMainWindowLabel) {
    logging::info(logging::kApp, "main webview finished loading");
  }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer) {
  logging::warn(logging::kApp, std::string("could not load ") + uri + ": " + error->message);
  return FALSE;  // WebKit shows its own error page
}

}  // namespace

void install_page_load_hook(WebKitWebView* view, std::string label) {
  // The handler needs the label for as long as it is connected, so it gets a heap copy that GLib
  // deletes together with the connection.
  g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), new std::string(std::move(label)),
                        [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags{});
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
}

}  // namespace velto
