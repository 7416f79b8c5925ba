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

ChatSocket::ChatSocket(ChatEndpoint& endpoint, SoupWebsocketConnection* connection, GSocket* network,
                       ChatIdentity who)
    : endpoint_(endpoint),
      connection_(SOUP_WEBSOCKET_CONNECTION(g_object_ref(connection))),
      network_(G_SOCKET(g_object_ref(network))),
      who_(std::move(who)) {
  g_signal_connect(connection_, "message", G_CALLBACK(on_message), this);
  g_signal_connect(connection_, "closed", G_CALLBACK(on_closed), this);
}

ChatSocket::~ChatSocket() {
  g_signal_handlers_disconnect_by_data(connection_, this);
  if (open()) soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
  g_object_unref(connection_);
  g_object_unref(network_);
}

bool ChatSocket::open() const {
  return soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_OPEN && !closing_;
}

void ChatSocket::announce_waiting() { send({{"type", "status"}, {"status", "waiting"}}); }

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
  auto early = std::move(early_frames_);
  for (const std::string& text : early) handle(text);
}

void ChatSocket::plan_close(PlannedClose close) {
  planned_close_ = std::move(close);
  if (planned_close_->after_events <= events_sent_) this->close(planned_close_->code, planned_close_->reason);
}

void ChatSocket::send(const json& event) { send_raw(http::json_text(event)); }

void ChatSocket::send_raw(const std::string& text) {
  if (!open()) return;
  soup_websocket_connection_send_text(connection_, text.c_str());
  ++events_sent_;
  if (planned_close_ && events_sent_ >= planned_close_->after_events)
    close(planned_close_->code, planned_close_->reason);
}

void ChatSocket::close(int code, const std::string& reason) {
  if (!open()) return;
  closing_ = true;
  if (code == 1006) {
    // No close frame at all: the peer sees the connection vanish.
    end_sending();
    return;
  }
  // A close frame has room for 123 bytes of reason; cut on a character boundary.
  std::string said = reason.substr(0, 123);
  if (said.size() < reason.size())
    while (!said.empty() && (static_cast<unsigned char>(reason[said.size()]) & 0xC0) == 0x80) said.pop_back();
  if (code >= 1012 && code < 3000) {
    // libsoup only sends the codes it knows and turns 1012–2999 into 1002, yet 1013 ("try
    // again later") is what tells the client to back off slowly. The frame is written by
    // hand (server frames are unmasked) and the connection ended after it.
    std::string frame = {static_cast<char>(0x88), static_cast<char>(2 + said.size()), static_cast<char>(code >> 8),
                         static_cast<char>(code & 0xff)};
    frame += said;
    GIOStream* stream = soup_websocket_connection_get_io_stream(connection_);
    g_output_stream_write_all(g_io_stream_get_output_stream(stream), frame.data(), frame.size(), nullptr, nullptr,
                              nullptr);
    end_sending();
    return;
  }
  soup_websocket_connection_close(connection_, static_cast<gushort>(code), said.empty() ? nullptr : said.c_str());
}

// Ends the connection from this side behind the last frame written: shutting down only the
// sending half puts the end of the stream after everything sent so far. Closing the whole
// socket instead resets the connection whenever frames of the peer are still unread here, and
// a browser that sees the reset may throw away frames it had not read yet. libsoup reports
// the socket closed once the peer has hung up in turn.
void ChatSocket::end_sending() { g_socket_shutdown(network_, FALSE, TRUE, nullptr); }

void ChatSocket::detach() {
  if (runner_) runner_->leave(*this);
  runner_ = nullptr;
}

void ChatSocket::on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer self_ptr) {
  auto* self = static_cast<ChatSocket*>(self_ptr);
  // A connection this side has ended hears nothing more, as a dropped one would not.
  if (self->closing_) return;
  if (type != SOUP_WEBSOCKET_DATA_TEXT) {
    self->send({{"type", "frame_rejected"}, {"reason", "binary_frame"}});
    return;
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(message, &size));
  std::string text(data ? data : "", size);
  try {
    self->handle(text);
  } catch (const std::exception& error) {
    // Not acknowledged, so the client keeps the message and sends it again later.
    std::fprintf(stderr, "agent: could not handle a chat frame: %s\n", error.what());
    self->send({{"type", "frame_rejected"}, {"reason", "internal_error"}});
  }
}

void ChatSocket::on_closed(SoupWebsocketConnection*, gpointer self_ptr) {
  auto* self = static_cast<ChatSocket*>(self_ptr);
  self->endpoint_.socket_closed(*self);
}

void ChatSocket::handle(const std::string& text) {
  if (!runner_) {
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
      if (!runner_->approve(frame.id, frame.allow)) send({{"type", "frame_rejected"}, {"reason", "unknown_approval"}});
      break;
    case ClientFrame::Type::kContinue:
      runner_->carry_on(*this, plan_mode_);
      break;
  }
}

}  // namespace velto::agent
