#pragma once
// The service API on libsoup: every request passes, in order, the body cap, CORS, the
// injected faults (--dev), the router, and for /v1 and /api/agent the access-token gate.

#include <libsoup/soup.h>

#include <string>

#include "auth/access_tokens.h"
#include "dev/fault_injector.h"
#include "http/router.h"

namespace velto::http {

class ApiServer {
 public:
  // `faults` is null without --dev.
  ApiServer(const Router& router, const auth::AccessTokens& tokens, dev::FaultInjector* faults);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  int listen(const std::string& host, int port);
  // For routes libsoup must handle itself, such as WebSocket upgrades.
  SoupServer* soup_server() const { return server_; }

  // Everything after faults: route, token gate, handler, CORS headers.
  Response dispatch(Request& request) const;

 private:
  static void on_early(SoupServer*, SoupServerMessage*, const char*, GHashTable*, gpointer self);
  static void on_request(SoupServer*, SoupServerMessage*, const char*, GHashTable*, gpointer self);
  void apply_fault(SoupServerMessage* msg, Request request, const dev::Fault& fault, const std::string& origin);
  // Pauses the message, dispatches on a worker thread and replies back on the main loop.
  void dispatch_on_worker(SoupServerMessage* msg, Request request);

  SoupServer* server_;
  const Router& router_;
  const auth::AccessTokens& tokens_;
  dev::FaultInjector* faults_;
};

// Paths whose every call needs a vault access token.
bool needs_access_token(const std::string& path);

}  // namespace velto::http
