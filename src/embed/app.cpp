#include "app.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "asset_scheme.h"
#include "asset_table.h"
#include "automation.h"
#include "bridge_secret.h"
#include "bundle_type.h"
#include "command_channel.h"
#include "command_table.h"
#include "content_policy.h"
#include "identity.h"
#include "launch_options.h"
#include "logging.h"
#include "main_window.h"
#include "navigation.h"
#include "os_info.h"
#include "page_load_hook.h"
#include "page_scripts.h"
#include "platform_quirks.h"
#include "process_control.h"
#include "shell_context.h"
#include "shell_events.h"
#include "window_theme.h"

namespace velto {
namespace {

// Local storage, IndexedDB and caches live in the per-user folders named by the
// application identifier, so they persist across runs and updates.
WebKitWebContext* create_web_context() {
  const std::string id(identity::kIdentifier);
  gchar* data = g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
  WebKitWebsiteDataManager* storage = webkit_website_data_manager_new("base-data-directory", data,
                                                                      "base-cache-directory", cache, nullptr);
  g_free(data);
  g_free(cache);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", storage, nullptr));
  g_object_unref(storage);
  return context;
}

}  // namespace

int run_app(int argc, char** argv) {
  // Read before GTK takes its own options out of argv: a restart repeats the
  // command line exactly as it was given.
  const LaunchOptions options = LaunchOptions::parse(argc, argv);
  if (options.dev_ignored) {
    logging::warn(logging::kApp, "This is a release build of Velto: it ignores --dev and loads its own interface.");
  }
  platform_quirks::apply_to_this_process();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr,
                 "Velto needs a graphical session and could not find a display. Start it from your desktop, "
                 "or give it a virtual one: xvfb-run -a %s\n",
                 argc > 0 ? argv[0] : "velto");
    return 1;
  }
  g_set_prgname(std::string(identity::kIdentifier).c_str());
  g_set_application_name(std::string(identity::kProductName).c_str());

  // 1. Context: identity (compiled in), content policy, asset table, window, permissions.
  const std::string app_origin(options.dev ? identity::kDevServerOrigin : identity::kAppOrigin);
  const std::string html_policy =
      content_policy::policy(content_policy::configured_origins(), assets::script_hashes());
  WebKitWebContext* context = create_web_context();
  register_asset_scheme(context, html_policy);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const MainWindow main = create_main_window(context, content, options.automation, options.dev);
  if (options.automation) allow_automation(context, main.view);

  // 2. Facilities: logging (ready), opener (stateless), OS information,
  //    the navigation hook `external-navigation`, process control.
  const OsInfo os = OsInfo::detect();
  navigation::install_hook(main.view, app_origin);
  ProcessControl process(options.arguments);
  ShellEvents events(main.view);
  WindowTheme theme(gtk_settings_get_default());

  // 3. Page-load hook and the command handler behind the bridge.
  install_page_load_hook(main.view, std::string(identity::kMainWindowLabel));
  const BridgeSecret secret = BridgeSecret::generate();
  page_scripts::install(content, secret, app_origin);
  ShellContext shell{main.window, main.view, events, theme, process, os, detect_bundle_type()};
  CommandChannel channel(secret, command_table(shell));
  channel.attach(content);

  // 4. Show the window and load the interface.
  g_signal_connect(main.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // The view asks to close when WebDriver ends its session (or script closes
  // the top window): that closes the one window, and so the program.
  g_signal_connect_swapped(main.view, "close", G_CALLBACK(gtk_widget_destroy), main.window);
  gtk_widget_show_all(GTK_WIDGET(main.window));
  const std::string start = app_origin + "/";
  logging::debug(logging::kApp, "loading " + start);
  webkit_web_view_load_uri(main.view, start.c_str());

  // 5. Run until the window closes (or the page asks to exit).
  gtk_main();
  return process.exit_code();
}

}  // namespace velto
