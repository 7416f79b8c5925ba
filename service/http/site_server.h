#pragma once
// A listening port whose every request one function answers, each logged like the API's:
// the second port, where the service hosts the built interface.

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
  SoupServer* server_;
  Answer answer_;
};

}  // namespace velto::http
