#pragma once
// A listening port whose every request one function answers, each logged like the API's:
// the second port, where the service hosts the built interface. Its pages are only read, so
// a request that brings a body is answered before the body is read, and connections the
// client closed between requests are let go.

#include <libsoup/soup.h>

#include <functional>
#include <string>

#include "http/response.h"

namespace velto::http {

class SiteServer {
 public:
  // Gets the method and the URL path (without the query).
  using Answer = std::function<Response(const std::string& method, const std::string& path)>;

  explicit SiteServer(Answer answer);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  int listen(const std::string& host, int port);

 private:
  static void on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self);
  static void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self);
  // The answer, or a 500 when making it threw.
  Response answer_safely(const std::string& method, const char* path) const;

  SoupServer* server_;
  Answer answer_;
};

}  // namespace velto::http
