#pragma once
// The second port: the built interface as the hosted web application.

#include <libsoup/soup.h>

#include <filesystem>
#include <string>

namespace velto::web {

class WebServer {
 public:
  explicit WebServer(std::filesystem::path root);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  int listen(const std::string& host, int port);
  const std::filesystem::path& root() const { return root_; }

 private:
  SoupServer* server_;
  std::filesystem::path root_;
};

}  // namespace velto::web
