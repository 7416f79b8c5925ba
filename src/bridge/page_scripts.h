#pragma once
// Scripts the shell puts into pages before their own code runs.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "bridge_secret.h"

namespace velto::page_scripts {

// Defines the frozen `window.__VELTO__` = { invoke, listen, emit }. The secret
// exists only inside the script's closure.
std::string bridge(const BridgeSecret& secret);

// Takes over clicks on links that would leave the application (new tab, Ctrl or
// Shift held) and hands them to the desktop's handler through the bridge.
std::string_view link_click_listener();

// The call the shell evaluates in the top frame to deliver an event to the
// page's listeners.
std::string event_delivery(std::string_view event, const std::string& payload_json);

// The user-script allow-list entry for an origin. WebKit's patterns match the
// host without its port, so "http://127.0.0.1:1420" becomes "http://127.0.0.1/*";
// navigation stays locked to the exact origin, so no other port's page is ever
// shown to receive the bridge.
std::string allow_pattern(std::string_view origin);

// Installs both: the bridge at document start in the top frame of the
// application only, the click listener in every frame of every page.
void install(WebKitUserContentManager* manager, const BridgeSecret& secret, std::string_view app_origin);

}  // namespace velto::page_scripts
