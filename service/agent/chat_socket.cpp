/*
 * Turns text frames from one client into calls on its thread's runner and sends events back as
 * JSON. Frames that arrive before ready has joined the runner are held and replayed in order. All
 * outgoing events pass through send_raw, which counts them so that a planned close can strike
 * after an exact number. Closing goes through the endpoint, which calls detach and frees the
 * object later.
 */
#include "agent/chat_socket.h"

#include <cstdio>
#include <exception>

#include "agent/chat_endpoint.h"
#include "agent/client_frame.h"
#include "agent/thread_runner.h"
#include "http/json_text.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// A client that floods frames before the handshake finishes gets the first ones handled.
constexpr std::size_t kMaxEarlyFrames = 100;

}  // namespace

ChatSocket::ChatSocket(ChatEndpoint& endpoint, std::unique_ptr<http::WebSocket> socket, ChatIdentity who)
    : endpoint_(endpoint), socket_(std::move(socket)), who_(std::move(who)) {
  // The callbacks capture this object, which is why it can be neither copied nor assigned. A
  // binary frame is answered with a refusal and the socket stays open.
  socket_->on({.text = [this](const std::string& text) { on_text(text); },
               .binary = [this] { send({{"type", "frame_rejected"}, {"reason", "binary_frame"}}); },
               .closed = [this] { endpoint_.socket_closed(*this); }});
}

ChatSocket::~ChatSocket() = default;

bool ChatSocket::open() const { return socket_->open(); }

void ChatSocket::announce_waiting() { send({{"type", "status"}, {"status", "waiting"}}); }

// Sends session_start and the ready status before joining, so the client sees them ahead of
// anything the runner sends. If the socket closes on the way, it never joins and runner_ stays
// null.
void ChatSocket::ready(ThreadRunner& runner, bool resumed, std::int64_t message_count) {
  if (!open()) return;
  send({{"type", "session_start"},
        {"session_id", runner.thread_id()},
        {"resumed", resumed},
        {"message_count", message_count},
        {"incognito", runner.incognito()}});
  send({{"type", "status"}, {"status", "ready"}});
  if (!open()) return;  // a planned close may have struck already
  // Only a socket that joined keeps a pointer: an unjoined runner may be freed at any time.
  runner_ = &runner;
  runner.join(*this);
  // runner_ is set by now, so replayed frames are acted on and not queued again.
  auto early = std::move(early_frames_);
  for (const std::string& text : early) handle(text);
}

void ChatSocket::plan_close(PlannedClose close) {
  planned_close_ = std::move(close);
  // Covers a plan whose count has already been reached, such as zero events on a new socket.
  if (planned_close_->after_events <= events_sent_) this->close(planned_close_->code, planned_close_->reason);
}

void ChatSocket::send(const json& event) { send_raw(http::json_text(event)); }

void ChatSocket::send_raw(const std::string& text) {
  // Events for a closed socket are dropped and not counted.
  if (!open()) return;
  socket_->send_text(text);
  // The waiting status counts too. With after_events at 2 and no start delay, session_start is the
  // first event and the ready status the second, so the socket closes before it joins the runner.
  ++events_sent_;
  if (planned_close_ && events_sent_ >= planned_close_->after_events)
    close(planned_close_->code, planned_close_->reason);
}

void ChatSocket::close(int code, const std::string& reason) { socket_->close(code, reason); }

void ChatSocket::detach() {
  // A socket that closed before it was bound has no runner to leave.
  if (runner_) runner_->leave(*this);
  runner_ = nullptr;
}

void ChatSocket::on_text(const std::string& text) {
  try {
    handle(text);
  } catch (const std::exception& error) {
    // Not acknowledged, so the client keeps the message and sends it again later.
    std::fprintf(stderr, "agent: could not handle a chat frame: %s\n", error.what());
    send({{"type", "frame_rejected"}, {"reason", "internal_error"}});
  }
}

void ChatSocket::handle(const std::string& text) {
  if (!runner_) {
    // Frames past the limit are dropped without an answer to the client.
    if (early_frames_.size() < kMaxEarlyFrames) early_frames_.push_back(text);
    return;
  }
  auto parsed = read_client_frame(text);
  if (auto* refusal = std::get_if<FrameRefusal>(&parsed)) {
    send({{"type", "frame_rejected"}, {"reason", refusal->reason}});
    return;
  }
  const ClientFrame& frame = std::get<ClientFrame>(parsed);
  switch (frame.type) {
    case ClientFrame::Type::kMessage:
      runner_->message(*this, frame.id, frame.content, frame.voice, plan_mode_);
      break;
    case ClientFrame::Type::kStop:
      runner_->stop(*this);
      break;
    case ClientFrame::Type::kMode:
      // The flag belongs to this socket and is passed along with each later message, steer and
      // continue, so other sockets on the thread keep their own.
      plan_mode_ = frame.plan;
      send({{"type", "mode"}, {"plan", plan_mode_}});
      break;
    case ClientFrame::Type::kSteer:
      runner_->steer(*this, frame.id, frame.content, plan_mode_);
      break;
    case ClientFrame::Type::kUnsteer:
      runner_->unsteer(frame.id);
      break;
    case ClientFrame::Type::kApproval:
      // A false result means the runner did not accept the id, and the client is told so.
      if (!runner_->approve(frame.id, frame.allow)) send({{"type", "frame_rejected"}, {"reason", "unknown_approval"}});
      break;
    case ClientFrame::Type::kContinue:
      runner_->carry_on(*this, plan_mode_);
      break;
  }
}

}  // namespace velto::agent
