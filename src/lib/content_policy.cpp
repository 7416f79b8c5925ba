/*
 * Builds the policy text by collecting sources into one Directive per kind of resource and joining
 * the directives with "; ". Configured URLs are first cut down to their origin, so their paths and
 * queries never reach the text. A URL without a usable host becomes an empty string, which
 * Directive drops, so the rest of the policy still comes out well formed.
 */
#include "content_policy.h"

#include <glib.h>

#include <algorithm>
#include <vector>

#include "endpoints.h"
#include "identity.h"

namespace velto::content_policy {
namespace {

// Keeps only a view of its name, so the name must outlive the object; the callers here pass
// literals.
class Directive {
 public:
  explicit Directive(std::string_view name) : name_(name) {}

  Directive& add(std::string_view source) {
    // Skipping empty and repeated sources lets callers add unchecked results: two settings that
    // share one origin list it once.
    if (!source.empty() && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
      sources_.emplace_back(source);
    }
    return *this;
  }

  std::string text() const {
    std::string out(name_);
    for (const std::string& source : sources_) out += " " + source;
    return out;
  }

 private:
  std::string_view name_;
  std::vector<std::string> sources_;
};

// "host[:port]" of a URL, or empty.
std::string authority_of(std::string_view url) {
  const std::string origin = origin_of(url);
  const std::size_t separator = origin.find("://");
  return separator == std::string::npos ? std::string() : origin.substr(separator + 3);
}

std::string with_scheme(std::string_view scheme, const std::string& authority) {
  return authority.empty() ? std::string() : std::string(scheme) + "://" + authority;
}

}  // namespace

Origins configured_origins() {
  return {std::string(endpoints::kApiBaseUrl), std::string(endpoints::kModelListBaseUrl),
          std::string(endpoints::kAnalyticsIngestOrigin), std::string(endpoints::kAnalyticsAssetOrigin)};
}

std::string origin_of(std::string_view url) {
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return {};
  std::string origin;
  if (const char* host = g_uri_get_host(uri); host != nullptr && *host != '\0') {
    origin = std::string(g_uri_get_scheme(uri)) + "://" + host;
    // The port is -1 when the URL names none, and the origin then leaves it out.
    if (g_uri_get_port(uri) != -1) origin += ":" + std::to_string(g_uri_get_port(uri));
  }
  g_uri_unref(uri);
  return origin;
}

std::string policy(const Origins& origins, std::span<const std::string_view> script_hashes) {
  const std::string app_origin(identity::kAppOrigin);
  const std::string api = authority_of(origins.api_base_url);

  Directive default_src("default-src");
  default_src.add("'self'").add("'unsafe-inline'").add("'unsafe-eval'");

  Directive script_src("script-src");
  script_src.add("'self'").add("'unsafe-inline'").add("'unsafe-eval'").add("blob:");
  script_src.add(app_origin + "/page-frame/runtime.js");
  // Browsers ignore 'unsafe-inline' in a directive that holds a hash, so passing even one hash
  // stops unlisted inline scripts.
  for (std::string_view hash : script_hashes) script_src.add(hash);

  Directive connect_src("connect-src");
  connect_src.add("'self'");
  connect_src.add("http://localhost:*").add("http://127.0.0.1:*");
  connect_src.add("ws://localhost:*").add("ws://127.0.0.1:*");
  // The configured scheme was stripped above, so even an http base URL is admitted only as https
  // and wss.
  connect_src.add(with_scheme("https", api)).add(with_scheme("wss", api));
  connect_src.add(origin_of(origins.model_list_base_url));
  connect_src.add(origin_of(origins.analytics_ingest)).add(origin_of(origins.analytics_assets));

  Directive img_src("img-src");
  img_src.add("'self'").add("http://localhost:*").add("http://127.0.0.1:*");
  img_src.add("blob:").add("data:").add("https:");

  Directive media_src("media-src");
  media_src.add("'self'").add("blob:").add("data:");

  Directive style_src("style-src");
  style_src.add("'self'").add("'unsafe-inline'");

  Directive font_src("font-src");
  font_src.add("'self'").add("data:");

  std::string text;
  for (const Directive* directive :
       {&default_src, &script_src, &connect_src, &img_src, &media_src, &style_src, &font_src}) {
    if (!text.empty()) text += "; ";
    text += directive->text();
  }
  return text;
}

}  // namespace velto::content_policy
