/*
 * Builds the JavaScript the shell runs in its pages and adds the two start-up scripts to a content
 * manager. The bridge script closes over the secret and sends it with each invoke; the link
 * listener carries no secret and goes through that bridge to open a URL. Events travel the other
 * way: event_delivery writes a call to __deliver, which hands the event to the handlers that
 * listen has stored under its name.
 */
#include "page_scripts.h"

#include <nlohmann/json.hpp>

namespace velto::page_scripts {
namespace {

// The secret is spliced in as a JSON string literal in place of SECRET_JSON.
constexpr std::string_view kBridgeTemplate = R"js((() => {
  "use strict";
  const secret = SECRET_JSON;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.velto;
  if (!channel || Object.prototype.hasOwnProperty.call(window, "__VELTO__")) return;
  // Bound now, before any page script runs, so nothing can wrap it later.
  const post = channel.postMessage.bind(channel);
  const errorText = (error) => (error instanceof Error ? error.message : String(error));

  // Typed arrays and ArrayBuffers do not survive the message channel (they arrive
  // as plain objects), so binary arguments travel as base64 in a tagged object
  // that the shell decodes.
  const base64 = (bytes) => {
    if (typeof bytes.toBase64 === "function") return bytes.toBase64();
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  };
  const asBytes = (value) => {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  };
  const encodeArgs = (args) => {
    if (typeof args !== "object" || Array.isArray(args)) return args;
    let encoded = args;
    for (const key of Object.keys(args)) {
      const bytes = asBytes(args[key]);
      if (!bytes) continue;
      if (encoded === args) encoded = { ...args };
      encoded[key] = { $veltoBytes: base64(bytes) };
    }
    return encoded;
  };

  const invoke = (command, args) => {
    try {
      const named = args === undefined || args === null ? {} : encodeArgs(args);
      return post({ secret, command: String(command), args: named }).catch((error) => {
        throw errorText(error);
      });
    } catch (error) {
      return Promise.reject(errorText(error));
    }
  };

  const listeners = new Map();
  const listen = (event, handler) => {
    if (typeof handler !== "function") throw new TypeError("listen needs a handler function");
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    // A wrapper of its own, so registering one handler twice needs two unlistens.
    const entry = (message) => handler(message);
    listeners.get(name).add(entry);
    return () => {
      const entries = listeners.get(name);
      if (entries) entries.delete(entry);
    };
  };

  const emit = (event, payload) =>
    invoke("event_emit", { event: String(event), payload: payload === undefined ? null : payload });

  const deliver = (event, payload) => {
    const entries = listeners.get(event);
    if (!entries) return;
    for (const entry of [...entries]) {
      try {
        entry({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };

  Object.defineProperty(window, "__VELTO__", {
    value: Object.freeze({ invoke, listen, emit, __deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)js";

// Listens on window in the bubbling phase, so a page handler that has called preventDefault keeps
// the click. The search for a link starts at the clicked node's nearest element and goes upwards,
// and a relative address is resolved against document.baseURI before its scheme is tested. The
// engine's own handling is cancelled only once the scheme is accepted and a bridge is found; until
// then each early return lets the click go on as usual.
constexpr std::string_view kLinkClickListener = R"js((() => {
  "use strict";
  const handedOver = new Set(["http:", "https:", "mailto:", "tel:"]);
  // Our own top frame has the bridge; a same-origin frame reaches it through
  // window.top; any other frame has none, and the navigation hook then keeps
  // the link out of the window instead.
  const bridge = () => {
    if (window.__VELTO__) return window.__VELTO__;
    try {
      return window.top.__VELTO__;
    } catch (error) {
      return undefined;
    }
  };
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const node = event.target;
    const start = node instanceof Element ? node : node && node.parentElement;
    const anchor = start && start.closest("a[href]");
    if (!anchor) return;
    const opensElsewhere = anchor.getAttribute("target") === "_blank" || event.ctrlKey || event.shiftKey;
    if (!opensElsewhere) return;
    let url;
    try {
      url = new URL(anchor.getAttribute("href"), document.baseURI);
    } catch (error) {
      return;
    }
    if (!handedOver.has(url.protocol)) return;
    const velto = bridge();
    if (!velto) return;
    event.preventDefault();
    velto.invoke("opener_open_url", { url: url.href }).catch((error) => console.error(error));
  });
})();
)js";

// Quotes and backslashes are escaped, so text cannot end its literal early. Invalid UTF-8 is
// replaced with U+FFFD, where dump would otherwise throw.
std::string json_string(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string bridge(const BridgeSecret& secret) {
  std::string script(kBridgeTemplate);
  constexpr std::string_view kSlot = "SECRET_JSON";
  // The secret is 64 hex digits, so the literal is those digits in quotes, 66 characters. The slot
  // has to be in the template: without it find gives npos and replace throws.
  script.replace(script.find(kSlot), kSlot.size(), json_string(secret.text()));
  return script;
}

std::string_view link_click_listener() { return kLinkClickListener; }

std::string allow_pattern(std::string_view origin) {
  const std::size_t authority = origin.find("://");
  const std::size_t port = origin.rfind(':');
  // authority + 2 is the second slash, so only a colon after it counts as a port. For http on
  // localhost with port 8080 the colons are at 4 and 16; 16 > 6, so the text is cut at 16. With
  // the scheme's colon alone, 4 > 6 fails and the origin stays whole.
  const bool has_port = authority != std::string_view::npos && port > authority + 2;
  return std::string(has_port ? origin.substr(0, port) : origin) + "/*";
}

std::string event_delivery(std::string_view event, const std::string& payload_json) {
  // payload_json goes in as it is and must already be valid JSON; event is quoted here. The event
  // saved with payload {"n":1} ends in __deliver("saved", {"n":1});
  return "window.__VELTO__ && window.__VELTO__.__deliver(" + json_string(event) + ", " + payload_json + ");";
}

void install(WebKitUserContentManager* manager, const BridgeSecret& secret, std::string_view app_origin) {
  const std::string allowed = allow_pattern(app_origin);
  // WebKit reads the list up to the null entry. The first entry points into allowed, which has to
  // stay alive during the call below.
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* bridge_script =
      webkit_user_script_new(bridge(secret).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, bridge_script);
  // The manager holds its own reference, so ours is dropped.
  webkit_user_script_unref(bridge_script);

  // A null allow list means every address, so this script also runs in frames that have no bridge.
  WebKitUserScript* listener =
      webkit_user_script_new(std::string(kLinkClickListener).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, listener);
  webkit_user_script_unref(listener);
}

}  // namespace velto::page_scripts
