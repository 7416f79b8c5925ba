#include "http/api_server.h"

#include <cstdio>

#include "http/cors.h"
#include "http/http_error.h"
#include "http/soup_exchange.h"
#include "storage/timestamps.h"

namespace velto::http {

namespace {

constexpr const char* kBodyKey = "velto-request-body";
// Bodies announced above this are refused before a byte is read; smaller ones are read
// and, past the route's own limit, discarded while they stream in.
constexpr goffset kAnnouncedBodyCeiling = 64LL * 1024 * 1024;

struct BodyCapture {
  std::string data;
  std::size_t limit = kJsonBodyLimit;
  bool too_large = false;
};

void on_chunk(SoupServerMessage* msg, GBytes* chunk, gpointer) {
  auto* capture = static_cast<BodyCapture*>(g_object_get_data(G_OBJECT(msg), kBodyKey));
  if (!capture || capture->too_large) return;
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  if (capture->data.size() + size > capture->limit) {
    capture->too_large = true;
    std::string().swap(capture->data);
    return;
  }
  capture->data.append(bytes, size);
}

bool has_prefix(const std::string& path, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return path.compare(0, n, prefix) == 0 && (path.size() == n || path[n] == '/');
}

Response too_large() { return Response::error(413, "PAYLOAD_TOO_LARGE", "The request body is too large."); }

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
  g_signal_connect(server_, "request-read", G_CALLBACK(on_refused_by_libsoup), nullptr);
}

ApiServer::~ApiServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int ApiServer::listen(const std::string& host, int port) { return listen_on(server_, host, port); }

void ApiServer::on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self_ptr) {
  auto* self = static_cast<ApiServer*>(self_ptr);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
      soup_message_headers_get_content_length(headers) > kAnnouncedBodyCeiling) {
    Response reply = too_large();
    if (const char* origin = soup_message_headers_get_one(headers, "Origin"); origin && is_allowed_origin(origin))
      add_cors_headers(reply, origin);
    write_response(msg, reply);
    return;
  }
  auto* capture = new BodyCapture;
  capture->limit = self->router_.body_limit(path ? path : "/");
  // libsoup hands the body over in 8 KiB pieces. Grown piece by piece, the buffer of a 1 MiB
  // upload chunk was reallocated at every doubling, each time copied again into fresh pages:
  // more than half of the service's time on an upload. The announced length sizes the buffer once instead; a
  // body announced past the route's limit gets nothing, it is only counted and dropped.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    const goffset announced = soup_message_headers_get_content_length(headers);
    if (announced > 0 && static_cast<std::size_t>(announced) <= capture->limit)
      capture->data.reserve(static_cast<std::size_t>(announced));
  }
  g_object_set_data_full(G_OBJECT(msg), kBodyKey, capture, [](gpointer p) { delete static_cast<BodyCapture*>(p); });
  soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
  g_signal_connect(msg, "got-chunk", G_CALLBACK(on_chunk), nullptr);
}

void ApiServer::on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer self_ptr) {
  auto* self = static_cast<ApiServer*>(self_ptr);
  auto* capture = static_cast<BodyCapture*>(g_object_get_data(G_OBJECT(msg), kBodyKey));
  const bool body_too_large = capture && capture->too_large;
  Request request = read_request(msg, path, query, capture ? std::move(capture->data) : std::string());
  const std::string origin = request.header("origin").value_or("");

  if (request.method == "OPTIONS") {
    write_response(msg, origin.empty() ? Response::no_content() : preflight_response(origin));
    return;
  }
  if (body_too_large) {
    Response reply = too_large();
    if (is_allowed_origin(origin)) add_cors_headers(reply, origin);
    write_response(msg, reply);
    return;
  }
  if (self->faults_ && !has_prefix(request.path, "/dev")) {
    if (auto fault = self->faults_->take(request.method, request.path)) {
      self->apply_fault(msg, std::move(request), *fault, origin);
      return;
    }
  }
  const RouteMatch match = self->router_.match(request.method, request.path);
  if (match.route && match.route->runs == Runs::kOnWorkerThread) {
    self->dispatch_on_worker(msg, std::move(request));
    return;
  }
  Response reply = self->dispatch(request);
  write_response(msg, reply);
}

void ApiServer::dispatch_on_worker(SoupServerMessage* msg, Request request) {
  struct Work {
    const ApiServer* server;
    SoupServerMessage* msg;
    Request request;
    Response reply;
  };
  soup_server_message_pause(msg);
  auto* work = new Work{this, g_object_ref(msg), std::move(request), {}};
  // The completion callback runs on the main loop, the only place that touches libsoup.
  GTask* task = g_task_new(nullptr, nullptr, [](GObject*, GAsyncResult* result, gpointer) {
    auto* done = static_cast<Work*>(g_task_get_task_data(G_TASK(result)));
    write_response(done->msg, done->reply);
    soup_server_message_unpause(done->msg);
  }, nullptr);
  g_task_set_task_data(task, work, [](gpointer data) {
    auto* w = static_cast<Work*>(data);
    g_object_unref(w->msg);
    delete w;
  });
  g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* w = static_cast<Work*>(data);
    w->reply = w->server->dispatch(w->request);
    g_task_return_boolean(t, TRUE);
  });
  g_object_unref(task);
}

Response ApiServer::dispatch(Request& request) const {
  const std::string origin = request.header("origin").value_or("");
  Response reply;
  try {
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
    reply = Response::error(500, "INTERNAL_ERROR", "Something went wrong on our side. Try again.");
  }
  if (is_allowed_origin(origin)) add_cors_headers(reply, origin);
  return reply;
}

void ApiServer::apply_fault(SoupServerMessage* msg, Request request, const dev::Fault& fault, const std::string& origin) {
  auto reply_with = [&](Response reply) {
    if (is_allowed_origin(origin)) add_cors_headers(reply, origin);
    write_response(msg, reply);
  };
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
