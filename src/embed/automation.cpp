/*
 * Opens the web context to WebDriver and introduces the application to each session that starts.
 * The view travels as signal data from allow_automation() through on_automation_started() to
 * on_create_web_view(), which hands it to the driver instead of making a new one.
 */
#include "automation.h"

#include <cstdio>
#include <string>

#include "identity.h"
#include "logging.h"

namespace velto {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  // There is one window; every browsing context the driver asks for is it.
  return WEBKIT_WEB_VIEW(data);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  logging::info(logging::kApp, "automation session started");
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(identity::kProductName).c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // "2.5.1" would give 2, 5 and 1. Parts that cannot be read keep their zero, so "2.5" would give
  // 2, 5 and 0.
  std::sscanf(VELTO_VERSION, "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

void allow_automation(WebKitWebContext* context, WebKitWebView* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace velto
