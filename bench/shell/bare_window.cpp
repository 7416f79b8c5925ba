// The baseline for the shell's start-up and memory benchmarks: a bare WebKitGTK window
// of the same size that serves the same interface build from disk under the same
// scheme, and nothing else (no content-security policy, no bridge, no commands, no
// compressed table). Like the shell, it says "main webview finished loading" on
// standard error when the page has loaded.
//   bare_window [dist-folder]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "content_type.h"

namespace {

std::string dist_root = VELTO_WEB_DIST;

void finish(WebKitURISchemeRequest* request, gchar* contents, gsize length, std::string_view path) {
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", std::string(velto::assets::content_type_for(path)).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Unknown paths, and any path that tries to leave the folder, get the start page.
void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* raw = webkit_uri_scheme_request_get_path(request);
  std::string path = raw != nullptr ? raw : "/";
  if (path == "/" || path.find("..") != std::string::npos) path = "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents((dist_root + path).c_str(), &contents, &length, nullptr)) {
    path = "/index.html";
    if (!g_file_get_contents((dist_root + path).c_str(), &contents, &length, nullptr)) {
      GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s has no index.html", dist_root.c_str());
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
  }
  finish(request, contents, length, path);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) g_printerr("INFO bare_window: main webview finished loading\n");
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 1) dist_root = argv[1];

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "velto", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "velto");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "velto");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare window");
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 918);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "velto://app/");
  gtk_main();
  return 0;
}
