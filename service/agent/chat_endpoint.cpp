/*
 * Admits chat sockets, ties each to the runner of its thread and frees both when they are no
 * longer needed. An upgrade passes through admit, then accept, which either binds the socket at
 * once or sets a timer while the agent starts. Sockets asking for the same profile and thread
 * share one runner, found by that pair. Closing only marks a socket; an idle callback on the GLib
 * main loop later erases marked sockets and idle runners, so no object is deleted inside its own
 * callback.
 */
#include "agent/chat_endpoint.h"

#include <cstdio>
#include <optional>

#include "agent/thread_store.h"
#include "crypto/ulid.h"
#include "http/response.h"
#include "http/trimmed.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// Larger than any message the composer sends, whether it comes in one frame or in many; the
// socket is dropped when one grows past it.
constexpr http::WebSocketPath::Limits kLimits{.max_message_bytes = 1024 * 1024, .keepalive_seconds = 30};

// A query parameter as text, trimmed; an absent one is empty.
std::string parameter(const http::Request& request, const std::string& name) {
  return http::trimmed(request.query_value(name).value_or(""));
}

}  // namespace

ChatEndpoint::ChatEndpoint(http::ApiServer& server, AgentContext& context, const auth::AccessTokens& tokens,
                           auth::ProfileStore& profiles, SocketFaults* faults)
    : context_(context), tokens_(tokens), profiles_(profiles), faults_(faults),
      limit_(context.options.max_sockets_per_user),
      path_(server, kChatSocketPath, kLimits, [this](http::Request& request) { return admit(request); },
            [this](std::unique_ptr<http::WebSocket> socket, const http::Request& request) {
              accept(std::move(socket), request);
            }) {}

// The idle callback and the start timers hold raw pointers to this object, so they are removed
// before anything is freed. Removing a timer also deletes its Start record through the destroy
// callback, which does not touch the map being walked.
ChatEndpoint::~ChatEndpoint() {
  if (cleanup_source_) g_source_remove(cleanup_source_);
  for (auto& [socket, timer] : start_timers_) g_source_remove(timer);
  sockets_.clear();
  runners_.clear();
}

// Returning nothing lets the upgrade go ahead, with the claims left on the request for accept to
// read. A missing token, a bad token, a profile that cannot be found and a planned test refusal
// all get the same 401.
std::optional<http::Response> ChatEndpoint::admit(http::Request& request) {
  const std::optional<std::string> token = request.query_value("token");
  std::optional<http::AccessClaims> claims;
  // verify is given seconds, while now_ms counts milliseconds.
  if (token) claims = tokens_.verify(*token, storage::now_ms() / 1000);
  if (claims && !profiles_.find(claims->user_id, claims->profile_id)) claims.reset();
  if (faults_ && faults_->take_refusal()) claims.reset();
  if (!claims) return http::Response::error(401, "UNAUTHORIZED", "Session expired. Sign in again.");
  request.access = claims;
  return std::nullopt;
}

void ChatEndpoint::accept(std::unique_ptr<http::WebSocket> connection, const http::Request& request) {
  const std::optional<ChatIdentity> identity =
      request.access ? std::optional<ChatIdentity>(ChatIdentity{request.access->user_id, request.access->profile_id})
                     : std::nullopt;
  auto owned = std::make_unique<ChatSocket>(*this, std::move(connection), identity ? *identity : ChatIdentity{});
  ChatSocket& socket = *owned;
  // Stored before any check, so even a refused socket has an owner until its close is reported and
  // cleanup erases it.
  sockets_.emplace(&socket, std::move(owned));
  if (!identity) {
    socket.close(1008, "Sign in again.");
    return;
  }
  if (!limit_.admit(identity->user_id)) {
    socket.close(4429, "Too many chat connections.");
    return;
  }
  // Set only after the limit has let the socket in; socket_closed uses it to give back only a
  // place that was really taken.
  socket.counted = true;

  std::string thread_id = "home";
  const bool incognito = parameter(request, "incognito") == "true";
  const std::string asked = parameter(request, "session_id");
  if (!asked.empty()) thread_id = asked;
  // Checked even for an incognito socket, whose id is replaced just below, so a bad session_id
  // closes that one too.
  if (!valid_thread_id(thread_id)) {
    socket.close(1008, "This conversation cannot be opened.");
    return;
  }
  // An incognito conversation is never stored: it gets an id no stored thread can have.
  if (incognito) thread_id = "incognito-" + crypto::new_ulid(storage::now_ms());

  if (faults_)
    if (auto close = faults_->take_close()) {
      socket.plan_close(*close);
      // With zero events to wait for, plan_close has already closed the socket, so it is not bound
      // and the agent is not woken.
      if (close->after_events == 0) return;
    }

  const std::int64_t starting_ms = context_.startup.wake(identity->profile_id);
  if (starting_ms == 0) {
    bind(socket, thread_id, incognito);
    return;
  }
  socket.announce_waiting();
  struct Start {
    ChatEndpoint* endpoint;
    ChatSocket* socket;
    std::string thread_id;
    bool incognito;
  };
  // GLib owns this record: the destroy callback deletes it both after the timer fires and when the
  // timer is removed early.
  auto* start = new Start{this, &socket, thread_id, incognito};
  start_timers_[&socket] = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(starting_ms),
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Start*>(data);
        // Forgotten before bind runs, because bind may close the socket and socket_closed must not
        // find a timer that is already finishing.
        s->endpoint->start_timers_.erase(s->socket);
        s->endpoint->bind(*s->socket, s->thread_id, s->incognito);
        return G_SOURCE_REMOVE;
      },
      start, [](gpointer data) { delete static_cast<Start*>(data); });
}

// Looks the runner up without creating one; a thread without a runner is not busy.
bool ChatEndpoint::thread_busy(const std::string& profile_id, const std::string& thread_id) const {
  auto it = runners_.find({profile_id, thread_id});
  return it != runners_.end() && it->second->working();
}

// Reads the stored thread before creating a runner, so a failed read leaves no runner behind. An
// incognito socket skips the store and reports resumed as false with zero messages.
void ChatEndpoint::bind(ChatSocket& socket, const std::string& thread_id, bool incognito) {
  std::optional<ThreadSummary> stored;
  bool greet = false;
  if (!incognito) {
    try {
      stored = context_.threads.find(socket.who().profile_id, thread_id);
      greet = agent_speaks_first(socket.who(), thread_id, stored);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "agent: could not read a conversation: %s\n", error.what());
      socket.close(1011, "Could not open the conversation.");
      return;
    }
  }
  ThreadRunner& runner = runner_for(socket.who(), thread_id, incognito);
  socket.ready(runner, stored.has_value(), stored ? stored->message_count : 0);
  // After the socket has joined, so it hears the greeting from its first word.
  if (greet && socket.runner() == &runner) runner.open_conversation();
}

bool ChatEndpoint::agent_speaks_first(const ChatIdentity& who, const std::string& thread_id,
                                      const std::optional<ThreadSummary>& stored) {
  // A home thread that is stored but has zero messages still qualifies.
  if (thread_id != "home" || (stored && stored->message_count > 0)) return false;
  const auto profile = profiles_.find(who.user_id, who.profile_id);
  return profile && !profile->onboarding_completed_at;
}

ThreadRunner& ChatEndpoint::runner_for(const ChatIdentity& who, const std::string& thread_id, bool incognito) {
  // operator[] adds an empty slot for a new key, filled just below. The runner sits behind a
  // unique_ptr, so references to it stay valid while other threads are added or erased.
  auto& slot = runners_[{who.profile_id, thread_id}];
  if (!slot)
    slot = std::make_unique<ThreadRunner>(
        context_, who, thread_id, incognito,
        [this, who, thread_id, incognito](bool working) {
          // An incognito thread is not announced to the profile's other windows.
          if (!incognito) thread_activity(who, thread_id, working);
        },
        [this] { schedule_cleanup(); }, [this, user_id = who.user_id] { return turns_held_by(user_id); });
  return *slot;
}

int ChatEndpoint::turns_held_by(const std::string& user_id) const {
  int held = 0;
  for (const auto& [key, runner] : runners_)
    if (runner->user_id() == user_id) held += runner->turns_held();
  return held;
}

void ChatEndpoint::thread_activity(const ChatIdentity& who, const std::string& thread_id, bool working) {
  // The sockets on the thread itself follow the turn; the profile's other windows only
  // learn that this conversation is busy, for their conversation lists.
  const json event = {{"type", "thread_activity"},
                      {"session_id", thread_id},
                      {"working", working},
                      {"author", {{"id", "velto"}, {"name", "Velto"}, {"kind", "agent"}}}};
  // Sockets still waiting for the agent have no runner and are skipped, as are closed ones that
  // cleanup has not erased yet.
  for (auto& [socket, owned] : sockets_)
    if (socket->who().profile_id == who.profile_id && socket->runner() && socket->runner()->thread_id() != thread_id &&
        !closed_.count(socket))
      socket->send(event);
}

void ChatEndpoint::socket_closed(ChatSocket& socket) {
  if (socket.counted) limit_.release(socket.who().user_id);
  // Cleared so that a second call cannot release the same place twice.
  socket.counted = false;
  if (auto timer = start_timers_.find(&socket); timer != start_timers_.end()) {
    // Without this the timer would later bind a socket that cleanup has freed.
    g_source_remove(timer->second);
    start_timers_.erase(timer);
  }
  socket.detach();
  closed_.insert(&socket);
  schedule_cleanup();
}

void ChatEndpoint::schedule_cleanup() {
  // One pending pass is enough, since it handles everything marked before it runs.
  if (cleanup_source_) return;
  // Deferred: this is reached from inside the closing socket's or the ending turn's callbacks.
  cleanup_source_ = g_idle_add([](gpointer self) -> gboolean {
    auto* endpoint = static_cast<ChatEndpoint*>(self);
    // Reset first, so a request made during cleanup can schedule another pass and the destructor
    // does not remove a finished source.
    endpoint->cleanup_source_ = 0;
    endpoint->cleanup();
    return G_SOURCE_REMOVE;
  }, this);
}

void ChatEndpoint::cleanup() {
  for (ChatSocket* socket : closed_) sockets_.erase(socket);
  closed_.clear();
  // erase returns the next iterator, which keeps the walk valid while entries go.
  for (auto it = runners_.begin(); it != runners_.end();) it = it->second->idle() ? runners_.erase(it) : std::next(it);
}

}  // namespace velto::agent
