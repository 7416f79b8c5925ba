#pragma once
// The service API on libsoup: every request passes, in order, the body cap, CORS, the
// injected faults (--dev), the router, and for /v1 and /api/agent the access-token gate.

#include <libsoup/soup.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "auth/access_tokens.h"
#include "dev/fault_injector.h"
#include "http/keyed_limit.h"
#include "http/router.h"

namespace velto::http {

// A JSON body above this is parsed on a worker thread before its route runs: parsing costs
// about twenty times the body in memory and, for a few megabytes, a noticeable fraction of
// a second that would stall every other request.
inline constexpr std::size_t kLargeJsonBodyBytes = 256 * 1024;
// How many such bodies one account (or everyone without an access token, together) may have
// in flight at once, from their first byte to the reply; more are refused (429) before they
// are read.
inline constexpr int kMaxLargeJsonBodiesPerCaller = 2;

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

  // Everything after faults: route, token gate, handler, CORS headers. Never throws.
  Response dispatch(Request& request) const;

  // Blocks until no route runs on a worker thread any more. Those handlers use the stores,
  // so whoever owns the stores calls this before letting them go.
  void wait_for_workers();

 private:
  struct BodyCapture;

  static void on_early(SoupServer*, SoupServerMessage*, const char*, GHashTable*, gpointer self);
  // Sets up the reading of the body, or refuses it by its announced length.
  void take_in_headers(SoupServerMessage* msg, const char* path);
  static void on_chunk(SoupServerMessage*, GBytes* chunk, gpointer self);
  static void on_request(SoupServer*, SoupServerMessage*, const char*, GHashTable*, gpointer self);
  // A place among the caller's large bodies, kept until the message is done; false when all
  // are taken. Bodies that are not JSON need none.
  bool take_large_body_place(BodyCapture& capture);
  void handle(SoupServerMessage* msg, const char* path, GHashTable* query);
  void apply_fault(SoupServerMessage* msg, Request request, const dev::Fault& fault, const std::string& origin);
  // Pauses the message, does on a worker thread what must not hold up the main loop (parsing
  // a large JSON body ahead, a slow route's handler) and replies back on the main loop.
  void dispatch_off_loop(SoupServerMessage* msg, Request request, bool parse_body, bool handler_on_worker);
  // The account a valid access token names; empty for everyone else.
  std::string caller_of(const Request& request) const;

  SoupServer* server_;
  const Router& router_;
  const auth::AccessTokens& tokens_;
  dev::FaultInjector* faults_;
  int max_large_bodies_ = kMaxLargeJsonBodiesPerCaller;
  KeyedLimit large_bodies_{max_large_bodies_};
  std::mutex workers_mutex_;
  std::condition_variable workers_done_;
  int workers_running_ = 0;
};

// Paths whose every call needs a vault access token.
bool needs_access_token(const std::string& path);

}  // namespace velto::http
