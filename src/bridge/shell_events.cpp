/*
 * Sends an event to the page by running a script in the web view that calls the bridge's delivery
 * function.
 */
#include "shell_events.h"

#include "page_scripts.h"

namespace velto {

void ShellEvents::emit(std::string_view event, const nlohmann::json& payload) {
  const std::string payload_json = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string script = page_scripts::event_delivery(event, payload_json);
  // No callback is given, so a script error goes unreported here.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace velto
