#pragma once
// The meeting point with libsoup: reading a SoupServerMessage into a Request, writing a
// Response back, the one-line request log and binding a server to an address.

#include <libsoup/soup.h>

#include <string>

#include "http/request.h"
#include "http/response.h"

namespace velto::http {

Request read_request(SoupServerMessage* msg, const char* path, GHashTable* query, std::string body);
void write_response(SoupServerMessage* msg, const Response& response);

// Logs "METHOD /path STATUS 1.2ms" to stderr when each request ends (never the query,
// which may hold a token). `label` prefixes the lines of a second server.
void attach_request_log(SoupServer* server, const char* label);

// Listens on host:port (port 0 picks a free one) and returns the bound port. Throws
// std::runtime_error with a sentence for the user when the address cannot be used.
int listen_on(SoupServer* server, const std::string& host, int port);

}  // namespace velto::http
