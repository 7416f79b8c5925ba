/*
 * Answers WebKit's requests for the application scheme from the asset table. serve() checks the
 * host, decodes the path, resolves it to an asset and has the body decompressed in the background;
 * the completion then replies through answer() or fail_request(). Every path through serve()
 * finishes the request once. The policy text sits in one SchemeState, created at registration and
 * only read by the requests.
 */
#include "asset_scheme.h"

#include <memory>

#include "asset_resolver.h"
#include "background_work.h"
#include "brotli_body.h"
#include "identity.h"
#include "logging.h"

namespace velto {
namespace {

struct SchemeState {
  std::string html_policy;
};

// Compares the prefix only, so a type with parameters such as "text/html; charset=utf-8" still
// gets the policy.
bool is_html(std::string_view content_type) { return content_type.starts_with("text/html"); }

void fail_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Percent-escapes in the request path are undone so that "/a%20b.png" finds "/a b.png".
std::string decoded_path(WebKitURISchemeRequest* request) {
  const char* raw = webkit_uri_scheme_request_get_path(request);
  if (raw == nullptr) return "/";
  // Yields null for a malformed escape or for "%00", and the path is then looked up as it was
  // sent.
  gchar* unescaped = g_uri_unescape_string(raw, nullptr);
  std::string path = unescaped != nullptr ? unescaped : raw;
  g_free(unescaped);
  return path;
}

bool is_application_host(WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* host = g_uri_get_host(uri);
  // The host belongs to uri, so it is compared before the unref. A URI without a host gives null
  // and is refused like a foreign one.
  const bool ours = host != nullptr && identity::kAppHost == host;
  g_uri_unref(uri);
  return ours;
}

void answer(WebKitURISchemeRequest* request, const assets::Asset& asset, std::string body,
            const std::string& html_policy) {
  // WebKit may read the stream after this function has returned, so the body moves to the heap and
  // belongs to the GBytes, whose last unref deletes the string.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  // The response takes over the header map, which is why it is not released here.
  webkit_uri_scheme_response_set_http_headers(response, asset_response_headers(asset.content_type, html_policy));
  // The header map carries Content-Type for the nosniff check; the response's own
  // MIME type decides whether the page is shown at all. It must be set after the
  // headers, which would otherwise reset it to application/octet-stream.
  webkit_uri_scheme_response_set_content_type(response, std::string(asset.content_type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These calls drop only the local references. The response holds the stream and the stream holds
  // the bytes, so the body lives until WebKit has finished with it.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<const SchemeState*>(data);
  if (!is_application_host(request)) {
    fail_request(request, G_IO_ERROR_PERMISSION_DENIED, "Velto serves its pages only from velto://app.");
    return;
  }
  const std::string path = decoded_path(request);
  const assets::Asset* asset = resolve_asset(path);
  if (asset == nullptr) {
    logging::error(logging::kApp, "the packaged interface has no index.html to answer " + path);
    fail_request(request, G_IO_ERROR_NOT_FOUND, "Velto could not find its start page.");
    return;
  }
  // Large scripts take a few milliseconds to inflate; keep that off the main loop.
  g_object_ref(request);
  // The reference taken above keeps the request alive while the worker runs, and the completion
  // gives it back after success and failure alike. The asset and the state are captured as bare
  // pointers, so both must outlive the job.
  run_in_background<Result<std::string>>(
      [asset] { return brotli_decompress(asset->brotli, asset->size); },
      [request, asset, state](Result<std::string> body) {
        if (body.ok()) {
          answer(request, *asset, std::move(body.value()), state->html_policy);
        } else {
          logging::error(logging::kApp, "could not unpack " + std::string(asset->path) + ": " + body.error());
          fail_request(request, G_IO_ERROR_INVALID_DATA, body.error());
        }
        g_object_unref(request);
      });
}

}  // namespace

// Returns a new map that the caller owns; answer() passes it on to the response.
SoupMessageHeaders* asset_response_headers(std::string_view content_type, const std::string& html_policy) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", std::string(content_type).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (is_html(content_type)) soup_message_headers_append(headers, "Content-Security-Policy", html_policy.c_str());
  return headers;
}

void register_asset_scheme(WebKitWebContext* context, std::string html_policy) {
  const std::string scheme(identity::kAppScheme);
  // WebKit keeps the state for as long as the scheme is registered and releases it through the
  // last argument.
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), serve, new SchemeState{std::move(html_policy)},
      [](gpointer data) { delete static_cast<SchemeState*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marking the scheme secure keeps its content from counting as mixed content, and the next call
  // allows CORS requests to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace velto
