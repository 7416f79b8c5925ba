#include "http_client.h"

#include <libsoup/soup.h>

namespace velto::test {

Reply send(const std::string& method, const std::string& url, const std::string& body,
           const std::map<std::string, std::string>& headers) {
  // One session per thread: a SoupSession belongs to the thread that made it.
  thread_local SoupSession* session = soup_session_new_with_options("timeout", 30, nullptr);
  Reply reply;
  SoupMessage* msg = soup_message_new(method.c_str(), url.c_str());
  if (!msg) return reply;
  soup_message_add_flags(msg, SOUP_MESSAGE_NO_REDIRECT);  // tests look at redirects themselves
  SoupMessageHeaders* request_headers = soup_message_get_request_headers(msg);
  for (const auto& [name, value] : headers) soup_message_headers_replace(request_headers, name.c_str(), value.c_str());
  if (!body.empty()) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    // The whole header, parameters included (a multipart body needs its boundary).
    // Copied: setting the body rewrites the header the pointer points into.
    const char* given = soup_message_headers_get_one(request_headers, "Content-Type");
    const std::string type = given ? given : "application/octet-stream";
    soup_message_set_request_body_from_bytes(msg, type.c_str(), bytes);
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* response = soup_session_send_and_read(session, msg, nullptr, &error);
  if (error) {
    g_error_free(error);
  } else {
    reply.status = static_cast<int>(soup_message_get_status(msg));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(response, &size));
    reply.body.assign(data ? data : "", size);
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, soup_message_get_response_headers(msg));
    const char *name, *value;
    while (soup_message_headers_iter_next(&it, &name, &value)) {
      gchar* lower = g_ascii_strdown(name, -1);
      auto& slot = reply.headers[lower];
      slot = slot.empty() ? value : slot + ", " + value;
      g_free(lower);
    }
  }
  if (response) g_bytes_unref(response);
  g_object_unref(msg);
  return reply;
}

}  // namespace velto::test
