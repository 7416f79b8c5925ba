/*
 * Builds the window around a single web view and gives both the same background colour, so that no
 * other colour flashes up before the page draws. The caller gets plain pointers to the two widgets
 * and has to show the window itself.
 */
#include "main_window.h"

#include <string>

#include "identity.h"

namespace velto {
namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 918;
// The same colour is written twice, once for the view and once for the window: 250, 249 and 245
// are FA, F9 and F5 in hexadecimal. Change both together.
constexpr GdkRGBA kBackground = {250 / 255.0, 249 / 255.0, 245 / 255.0, 1.0};
constexpr const char* kBackgroundCss = "#velto-main { background-color: #FAF9F5; }";

void paint_background(GtkWindow* window, WebKitWebView* view) {
  // The style sheet selects the window by this name, so the two strings must match or the colour
  // is not applied.
  gtk_widget_set_name(GTK_WIDGET(window), "velto-main");
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kBackgroundCss, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  // The view paints this until the page's own first frame replaces it.
  webkit_web_view_set_background_color(view, &kBackground);
}

}  // namespace

MainWindow create_main_window(WebKitWebContext* context, WebKitUserContentManager* content, bool automation,
                              bool developer_tools) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, std::string(identity::kProductName).c_str());
  gtk_window_set_default_size(window, kWidth, kHeight);
  gtk_window_set_role(window, std::string(identity::kMainWindowLabel).c_str());

  // The context, the content manager and the automation flag can only be given while the view is
  // being constructed, hence g_object_new with properties and no setters afterwards.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", automation ? TRUE : FALSE,
                                            nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, developer_tools ? TRUE : FALSE);
  // Script may then open a window only in response to a user's action.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  paint_background(window, view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return {window, view};
}

}  // namespace velto
