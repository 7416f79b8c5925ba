#include "http/api_server.h"

#include <cstdio>
#include <memory>

#include "http/cors.h"
#include "http/cross_site.h"
#include "http/early_refusal.h"
#include "http/http_error.h"
#include "http/idle_connections.h"
#include "http/json_body.h"
#include "http/json_text.h"
#include "http/soup_exchange.h"
#include "storage/timestamps.h"

namespace velto::http {

namespace {

constexpr const char* kBodyKey = "velto-request-body";

bool has_prefix(const std::string& path, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return path.compare(0, n, prefix) == 0 && (path.size() == n || path[n] == '/');
}

Response too_large() { return Response::error(413, "PAYLOAD_TOO_LARGE", "The request body is too large."); }

Response too_many_large_bodies() {
  Response busy =
      Response::error(429, "TOO_MANY_REQUESTS", "Too many large requests at once. Wait for the others to finish.");
  busy.with_header("Retry-After", "1");
  return busy;
}

Response internal_error() {
  return Response::error(500, "INTERNAL_ERROR", "Something went wrong on our side. Try again.");
}

// The reply with the headers that let an allowed page read it.
Response readable_by(const std::string& origin, Response reply) {
  if (is_allowed_origin(origin)) add_cors_headers(reply, origin);
  return reply;
}

std::string origin_of(SoupServerMessage* msg) {
  const char* origin = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Origin");
  return origin ? origin : "";
}

struct DelayedReply {
  ApiServer* server;
  SoupServerMessage* msg;
  Request request;
  std::string origin;
};

// libsoup refuses some requests itself before any handler runs (a path with an encoded
// "..", for one) and sends a bare status; give those the same envelope as every refusal.
void on_refused_by_libsoup(SoupServer*, SoupServerMessage* msg, gpointer) {
  const guint status = soup_server_message_get_status(msg);
  if (status < 400 || soup_server_message_get_response_body(msg)->length > 0) return;
  write_response(msg, Response::error(static_cast<int>(status), status == 400 ? "BAD_REQUEST" : "REFUSED",
                                      status == 400 ? "This request is not valid." : "This request was refused."));
}

}  // namespace

// The body as it streams in, and the place it holds among its caller's large bodies (given
// back when the message is freed, however it ended).
struct ApiServer::BodyCapture {
  std::string data;
  std::size_t limit = kJsonBodyLimit;
  bool json = false;
  std::string caller;
  KeyedLimit* large_bodies = nullptr;

  BodyCapture() = default;
  BodyCapture(const BodyCapture&) = delete;
  BodyCapture& operator=(const BodyCapture&) = delete;
  ~BodyCapture() {
    if (large_bodies) large_bodies->release(caller);
  }
};

bool needs_access_token(const std::string& path) {
  // Download links the agent writes are opened by the browser itself, with no bearer: their
  // own token authorises them (agent/deliverable_routes).
  if (path == "/api/agent/deliverables/download" || path == "/api/agent/deliverables/vault-download") return false;
  return has_prefix(path, "/v1") || has_prefix(path, "/api/agent");
}

ApiServer::ApiServer(const Router& router, const auth::AccessTokens& tokens, dev::FaultInjector* faults)
    : server_(soup_server_new("server-header", "velto-service", nullptr)), router_(router), tokens_(tokens), faults_(faults) {
  soup_server_add_early_handler(server_, nullptr, on_early, this, nullptr);
  soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
  attach_request_log(server_, "");
  close_idle_connections_the_peer_closed(server_);
  g_signal_connect(server_, "request-read", G_CALLBACK(on_refused_by_libsoup), nullptr);
}

ApiServer::~ApiServer() {
  wait_for_workers();
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int ApiServer::listen(const std::string& host, int port) { return listen_on(server_, host, port); }

void ApiServer::on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self_ptr) {
  // An exception must never unwind into libsoup: it would end the process.
  try {
    static_cast<ApiServer*>(self_ptr)->take_in_headers(msg, path);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "internal error reading headers: %s\n", error.what());
    refuse_before_body(msg, readable_by(origin_of(msg), internal_error()));
  }
}

void ApiServer::take_in_headers(SoupServerMessage* msg, const char* path) {
  auto* capture = new BodyCapture;
  g_object_set_data_full(G_OBJECT(msg), kBodyKey, capture, [](gpointer p) { delete static_cast<BodyCapture*>(p); });
  capture->limit = router_.body_limit(path ? path : "/");
  const Request head = read_request(msg, path, nullptr, "");
  capture->json = has_json_content_type(head);
  if (capture->json) capture->caller = caller_of(head);
  // A body announced past the route's limit, or past what its caller may send at once, is
  // refused before a byte of it is read.
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    const goffset announced = soup_message_headers_get_content_length(headers);
    if (announced > 0 && static_cast<std::size_t>(announced) > capture->limit) {
      refuse_before_body(msg, readable_by(origin_of(msg), too_large()));
      return;
    }
    if (static_cast<std::size_t>(announced) > kLargeJsonBodyBytes && !take_large_body_place(*capture)) {
      refuse_before_body(msg, readable_by(origin_of(msg), too_many_large_bodies()));
      return;
    }
    // libsoup hands the body over in 8 KiB pieces. Grown piece by piece, the buffer of a 1 MiB
    // upload chunk was reallocated at every doubling, each time copied again into fresh
    // pages: more than half of the service's time on an upload. The announced length sizes
    // it once instead.
    if (announced > 0) capture->data.reserve(static_cast<std::size_t>(announced));
  }
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  g_signal_connect(msg, "got-chunk", G_CALLBACK(on_chunk), this);
}

// Bodies sent in chunks announce no length: they are counted as they come and refused as
// soon as they pass a limit.
void ApiServer::on_chunk(SoupServerMessage* msg, GBytes* chunk, gpointer self_ptr) {
  auto* capture = static_cast<BodyCapture*>(g_object_get_data(G_OBJECT(msg), kBodyKey));
  if (!capture) return;
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  if (capture->data.size() + size > capture->limit) {
    refuse_before_body(msg, readable_by(origin_of(msg), too_large()));
    return;
  }
  capture->data.append(bytes, size);
  if (capture->data.size() > kLargeJsonBodyBytes && !static_cast<ApiServer*>(self_ptr)->take_large_body_place(*capture))
    refuse_before_body(msg, readable_by(origin_of(msg), too_many_large_bodies()));
}

bool ApiServer::take_large_body_place(BodyCapture& capture) {
  if (!capture.json || capture.large_bodies) return true;
  if (!large_bodies_.admit(capture.caller)) return false;
  capture.large_bodies = &large_bodies_;
  return true;
}

void ApiServer::on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer self_ptr) {
  // An exception must never unwind into libsoup: it would end the process.
  try {
    static_cast<ApiServer*>(self_ptr)->handle(msg, path, query);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "internal error before a handler: %s\n", error.what());
    write_response(msg, readable_by(origin_of(msg), internal_error()));
  } catch (...) {
    write_response(msg, readable_by(origin_of(msg), internal_error()));
  }
}

void ApiServer::handle(SoupServerMessage* msg, const char* path, GHashTable* query) {
  auto* capture = static_cast<BodyCapture*>(g_object_get_data(G_OBJECT(msg), kBodyKey));
  Request request = read_request(msg, path, query, capture ? std::move(capture->data) : std::string());
  const std::string origin = request.header("origin").value_or("");

  if (request.method == "OPTIONS") {
    write_response(msg, origin.empty() ? Response::no_content() : preflight_response(origin));
    return;
  }
  if (faults_ && !has_prefix(request.path, "/dev")) {
    if (auto fault = faults_->take(request.method, request.path)) {
      apply_fault(msg, std::move(request), *fault, origin);
      return;
    }
  }
  const RouteMatch match = router_.match(request.method, request.path);
  const bool handler_on_worker = match.route && match.route->runs == Runs::kOnWorkerThread;
  const bool parse_body = request.body.size() > kLargeJsonBodyBytes && has_json_content_type(request);
  if (parse_body || handler_on_worker) {
    dispatch_off_loop(msg, std::move(request), parse_body, handler_on_worker);
    return;
  }
  write_response(msg, dispatch(request));
}

std::string ApiServer::caller_of(const Request& request) const {
  if (auto token = auth::bearer_token(request))
    if (auto claims = tokens_.verify(*token, storage::now_ms() / 1000)) return claims->user_id;
  return "";
}

void ApiServer::wait_for_workers() {
  std::unique_lock lock(workers_mutex_);
  workers_done_.wait(lock, [this] { return workers_running_ == 0; });
}

void ApiServer::dispatch_off_loop(SoupServerMessage* msg, Request request, bool parse_body, bool handler_on_worker) {
  struct Work {
    ApiServer* server;
    SoupServerMessage* msg;
    Request request;
    bool parse_body;
    bool handler_on_worker;
    Response reply;
  };
  soup_server_message_pause(msg);
  auto* work = new Work{this, g_object_ref(msg), std::move(request), parse_body, handler_on_worker, {}};
  // The completion callback runs on the main loop, the only place that touches libsoup; the
  // message is let go there too, so it is never freed on the worker.
  GTask* task = g_task_new(nullptr, nullptr, [](GObject*, GAsyncResult* result, gpointer) {
    auto* done = static_cast<Work*>(g_task_get_task_data(G_TASK(result)));
    if (!done->handler_on_worker) done->reply = done->server->dispatch(done->request);
    write_response(done->msg, done->reply);
    soup_server_message_unpause(done->msg);
    g_clear_object(&done->msg);
  }, nullptr);
  g_task_set_task_data(task, work, [](gpointer data) {
    auto* w = static_cast<Work*>(data);
    if (w->msg) g_object_unref(w->msg);
    delete w;
  });
  {
    std::lock_guard lock(workers_mutex_);
    ++workers_running_;
  }
  g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* w = static_cast<Work*>(data);
    if (w->parse_body) {
      try {
        w->request.parsed_body = std::make_shared<const nlohmann::json>(parse_json_text(w->request.body));
      } catch (const std::exception& error) {
        std::fprintf(stderr, "could not parse a large body ahead: %s\n", error.what());  // its route parses it
      }
    }
    if (w->handler_on_worker) w->reply = w->server->dispatch(w->request);
    {
      // Counted done here, not in the completion callback: that one needs the main loop,
      // which has already stopped when the service waits for its workers on the way out.
      // Notified under the lock: once it is released, the server may be gone.
      std::lock_guard lock(w->server->workers_mutex_);
      --w->server->workers_running_;
      w->server->workers_done_.notify_all();
    }
    g_task_return_boolean(t, TRUE);
  });
  g_object_unref(task);
}

Response ApiServer::dispatch(Request& request) const {
  const std::string origin = request.header("origin").value_or("");
  Response reply;
  try {
    if (is_cross_site_cookie_request(request))
      throw HttpError(403, "CROSS_SITE_REQUEST", "This page may not change anything in Velto.");
    // The gate comes first: without a valid token nothing under these paths is revealed,
    // not even which routes exist.
    if (needs_access_token(request.path)) {
      auto token = auth::bearer_token(request);
      if (!token) throw unauthorized("Sign in to continue.");
      request.access = tokens_.verify(*token, storage::now_ms() / 1000);
      if (!request.access) throw unauthorized("Session expired. Sign in again.");
    }
    RouteMatch match = router_.match(request.method, request.path);
    if (!match.route) {
      if (match.path_known) throw HttpError(405, "METHOD_NOT_ALLOWED", "This method is not allowed here.");
      throw not_found();
    }
    request.params = std::move(match.params);
    reply = match.route->handler(request);
  } catch (const HttpError& error) {
    reply = Response::error(error.status, error.code, error.what());
    for (const auto& header : error.headers) reply.headers.push_back(header);
  } catch (const std::exception& error) {
    // The details go to the log only; the caller gets a sentence, never SQL or a trace.
    std::fprintf(stderr, "internal error on %s %s: %s\n", request.method.c_str(), request.path.c_str(), error.what());
    reply = internal_error();
  } catch (...) {
    std::fprintf(stderr, "internal error on %s %s\n", request.method.c_str(), request.path.c_str());
    reply = internal_error();
  }
  return readable_by(origin, std::move(reply));
}

void ApiServer::apply_fault(SoupServerMessage* msg, Request request, const dev::Fault& fault, const std::string& origin) {
  auto reply_with = [&](Response reply) { write_response(msg, readable_by(origin, std::move(reply))); };
  switch (fault.kind) {
    case dev::FaultKind::kUnauthorizedOnce:
      reply_with(Response::error(401, "UNAUTHORIZED", "Session expired. Sign in again."));
      return;
    case dev::FaultKind::kAuthUnavailable: {
      Response reply = Response::error(503, "AUTH_UNAVAILABLE", "Sign-in is briefly unavailable. Try again in a moment.");
      if (fault.retry_after_seconds) reply.with_header("Retry-After", std::to_string(*fault.retry_after_seconds));
      reply_with(reply);
      return;
    }
    case dev::FaultKind::kConfirmationRequired:
      reply_with(Response::error(403, "CONFIRMATION_REQUIRED", "Confirm it's you to continue."));
      return;
    case dev::FaultKind::kDrop: {
      std::fprintf(stderr, "%s %s dropped by fault\n", request.method.c_str(), request.path.c_str());
      GIOStream* stream = soup_server_message_steal_connection(msg);
      if (stream) {
        g_io_stream_close(stream, nullptr, nullptr);
        g_object_unref(stream);
      }
      return;
    }
    case dev::FaultKind::kDelay: {
      // Paused, not slept: other requests keep being served while this one waits.
      soup_server_message_pause(msg);
      auto* delayed = new DelayedReply{this, g_object_ref(msg), std::move(request), origin};
      g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(fault.delay_ms), [](gpointer data) -> gboolean {
        auto* d = static_cast<DelayedReply*>(data);
        write_response(d->msg, d->server->dispatch(d->request));
        soup_server_message_unpause(d->msg);
        return G_SOURCE_REMOVE;
      }, delayed, [](gpointer data) {
        auto* d = static_cast<DelayedReply*>(data);
        g_object_unref(d->msg);
        delete d;
      });
      return;
    }
  }
}

}  // namespace velto::http
