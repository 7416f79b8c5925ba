/*
 * Parses, checks and builds the URLs used for redirects. A requested address is reduced to its
 * origin, and that origin decides whether the address is used unchanged or replaced by the web
 * application's root. The query helpers then add escaped values to a URL.
 */
#include "auth/callback_url.h"

#include <glib.h>

#include "http/cors.h"

namespace velto::auth {

std::optional<std::string> url_origin(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::nullopt;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const int port = g_uri_get_port(uri);
  const bool plain = g_uri_get_userinfo(uri) == nullptr;
  std::string origin = std::string(scheme ? scheme : "") + "://" +
                       (host && std::string(host).find(':') != std::string::npos ? "[" + std::string(host) + "]"
                                                                                 : std::string(host ? host : "")) +
                       (port > 0 ? ":" + std::to_string(port) : "");
  g_uri_unref(uri);
  if (!plain) return std::nullopt;
  return origin;
}

std::string safe_callback_url(const std::optional<std::string>& requested, const std::string& web_app_base_url) {
  if (requested && !requested->empty()) {
    const auto origin = url_origin(*requested);
    // The base URL is compared whole, so it matches only when configured as a bare origin with no
    // trailing slash.
    if (origin && (http::is_allowed_origin(*origin) || *origin == web_app_base_url)) return *requested;
  }
  return web_app_base_url + "/";
}

std::string url_escaped(const std::string& value) {
  char* text = g_uri_escape_string(value.c_str(), nullptr, false);
  std::string out = text;
  g_free(text);
  return out;
}

std::string with_query(const std::string& url, const std::string& name, const std::string& value) {
  const auto hash = url.find('#');
  std::string base = url.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
  base += (base.find('?') == std::string::npos ? "?" : "&") + name + "=" + url_escaped(value);
  return base + fragment;
}

}  // namespace velto::auth
