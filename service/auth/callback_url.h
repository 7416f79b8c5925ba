#pragma once
// Where a link from a mail may send the browser afterwards: the web application, the shell
// or another page on this computer. Anything else falls back to the web application, so a
// crafted sign-up cannot turn our mail into a redirect to someone else's site.

#include <optional>
#include <string>

namespace velto::auth {

// "scheme://host[:port]" of an absolute URL; nothing for unparsable URLs or URLs with user info.
std::optional<std::string> url_origin(const std::string& url);

std::string safe_callback_url(const std::optional<std::string>& requested, const std::string& web_app_base_url);

// Percent-encodes everything but unreserved characters (for query values and path segments).
std::string url_escaped(const std::string& value);

// Adds name=value to the query, before any "#fragment" (the web app routes by hash).
std::string with_query(const std::string& url, const std::string& name, const std::string& value);

}  // namespace velto::auth
