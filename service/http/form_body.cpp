/*
 * Lets libsoup decode form bodies and copies the results into standard containers, so that no GLib
 * object outlives a call.
 */
#include "http/form_body.h"

#include <libsoup/soup.h>

namespace velto::http {

std::map<std::string, std::string> form_fields(const Request& request) {
  std::map<std::string, std::string> out;
  // The table owns its keys and values, so they are copied into the map before it is destroyed.
  GHashTable* form = soup_form_decode(request.body.c_str());
  if (!form) return out;
  GHashTableIter it;
  gpointer key, value;
  g_hash_table_iter_init(&it, form);
  while (g_hash_table_iter_next(&it, &key, &value))
    out[static_cast<const char*>(key)] = value ? static_cast<const char*>(value) : "";
  g_hash_table_destroy(form);
  return out;
}

std::optional<std::string> multipart_field(const Request& request, std::string_view name) {
  auto type = request.header("content-type");
  if (!type) return std::nullopt;
  // libsoup finds the part boundary in a Content-Type header, so a throwaway header set is built
  // to carry the request's own.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_MULTIPART);
  soup_message_headers_replace(headers, "Content-Type", type->c_str());
  GBytes* body = g_bytes_new(request.body.data(), request.body.size());
  SoupMultipart* multipart = soup_multipart_new_from_message(headers, body);
  // The multipart object keeps its own references to the parts' bytes, so this one can go before
  // the parts are read.
  g_bytes_unref(body);
  soup_message_headers_unref(headers);
  if (!multipart) return std::nullopt;
  std::optional<std::string> out;
  // Stops at the first part with the wanted name; later parts with the same name are ignored.
  for (int i = 0; i < soup_multipart_get_length(multipart) && !out; ++i) {
    SoupMessageHeaders* part_headers = nullptr;
    GBytes* part_body = nullptr;
    if (!soup_multipart_get_part(multipart, i, &part_headers, &part_body)) continue;
    GHashTable* params = nullptr;
    if (soup_message_headers_get_content_disposition(part_headers, nullptr, &params)) {
      const char* part_name = static_cast<const char*>(g_hash_table_lookup(params, "name"));
      if (part_name && std::string_view(part_name) == name) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(part_body, &size));
        // Built from pointer and size, so zero bytes in a file survive. An empty part gives an
        // empty string, which still differs from a missing field.
        out = std::string(data ? data : "", size);
      }
      g_hash_table_destroy(params);
    }
  }
  soup_multipart_free(multipart);
  return out;
}

}  // namespace velto::http
