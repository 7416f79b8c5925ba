/*
 * Talks to the chat socket in two ways, both of which look synchronous to a test. ChatClient
 * drives libsoup's asynchronous client: pumping the default main context delivers its signals,
 * on_message queues parsed events in inbox_, on_closed sets closed_, and the waiting methods pump
 * until one of these satisfies them. Events are queued only while that context runs, so a test has
 * to wait before it can see new ones. The raw functions use no main context: they build frames by
 * hand, write them to a blocking GIO socket and decode what comes back until the socket ends.
 */
#include "agent_chat_client.h"

#include <gtest/gtest.h>

namespace velto::test {

namespace {

// Runs the default main context until `done` or the time limit; true when done.
template <typename Done>
bool pump_until(Done done, int timeout_ms) {
  bool expired = false;
  // The iteration below blocks until some source is ready, so this timer is also what wakes it
  // when no traffic arrives.
  guint timer = g_timeout_add(static_cast<guint>(timeout_ms), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // A timer that fired has already removed itself; one still pending must go, as it would later
  // write to `expired` after this frame is gone.
  if (!expired) g_source_remove(timer);
  // Asked again so that a result arriving in the same iteration as the time limit still counts.
  return done();
}

SoupSession* shared_session() {
  static SoupSession* session = soup_session_new_with_options("timeout", 30, nullptr);
  return session;
}

}  // namespace

void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

std::string chat_url(const std::string& api, const std::string& token, const std::string& extra_query) {
  std::string base = api;
  // Only the first four characters change, so an https address becomes wss.
  base.replace(0, 4, "ws");  // http → ws
  // Escaping keeps a token with `&` or `+` in one parameter. `extra_query` is appended as is, so
  // it must bring its own leading `&` and escaping.
  gchar* escaped = g_uri_escape_string(token.c_str(), nullptr, FALSE);
  std::string url = base + "/api/agent/ws/chat?token=" + escaped + extra_query;
  g_free(escaped);
  return url;
}

std::unique_ptr<ChatClient> ChatClient::connect(const std::string& url, Refused* refused) {
  SoupMessage* msg = soup_message_new("GET", url.c_str());
  if (!msg) return nullptr;
  struct Result {
    bool done = false;
    SoupWebsocketConnection* connection = nullptr;
  } result;
  soup_session_websocket_connect_async(
      shared_session(), msg, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* r = static_cast<Result*>(data);
        GError* error = nullptr;
        // Null on failure; the error text is dropped because callers learn the reason from the
        // HTTP status.
        r->connection = soup_session_websocket_connect_finish(SOUP_SESSION(source), async, &error);
        if (error) g_error_free(error);
        r->done = true;
      },
      &result);
  pump_until([&] { return result.done; }, 10000);
  // Has to be read before the message is released. It is filled on success too, then with 101.
  if (refused) refused->status = static_cast<int>(soup_message_get_status(msg));
  g_object_unref(msg);
  if (!result.connection) return nullptr;
  // The constructor is private, which rules out make_unique. The client takes over the connection
  // reference and drops it in its destructor.
  return std::unique_ptr<ChatClient>(new ChatClient(result.connection));
}

ChatClient::ChatClient(SoupWebsocketConnection* connection) : connection_(connection) {
  g_signal_connect(connection_, "message", G_CALLBACK(on_message), this);
  g_signal_connect(connection_, "closed", G_CALLBACK(on_closed), this);
}

ChatClient::~ChatClient() {
  // Comes first so that pumping below cannot call back into an object being destroyed. closed_ is
  // no longer updated from here on, hence the wait on the connection's own state.
  g_signal_handlers_disconnect_by_data(connection_, this);
  if (is_open()) {
    soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    pump_until([&] { return soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_CLOSED; }, 2000);
  }
  g_object_unref(connection_);
}

void ChatClient::on_message(SoupWebsocketConnection*, gint, GBytes* message, gpointer self) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(message, &size));
  std::string text(data ? data : "", size);
  nlohmann::json event = nlohmann::json::parse(text, nullptr, false);
  // JSON that is not an object, such as `[1]`, is wrapped as well: the searches by type call
  // value(), which throws on anything but an object.
  if (event.is_discarded() || !event.is_object()) event = {{"raw", text}};
  static_cast<ChatClient*>(self)->inbox_.push_back(std::move(event));
}

void ChatClient::on_closed(SoupWebsocketConnection*, gpointer self) { static_cast<ChatClient*>(self)->closed_ = true; }

bool ChatClient::is_open() const {
  return soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_OPEN;
}

void ChatClient::send(const nlohmann::json& frame) { send_text(frame.dump()); }

void ChatClient::send_text(const std::string& text) {
  // A failed ASSERT returns from this function only: the text is not sent, but the calling test
  // runs on.
  ASSERT_TRUE(is_open()) << "socket closed before sending " << text;
  soup_websocket_connection_send_text(connection_, text.c_str());
}

void ChatClient::send_binary(const std::string& bytes) {
  soup_websocket_connection_send_binary(connection_, bytes.data(), bytes.size());
}

std::optional<nlohmann::json> ChatClient::next(int timeout_ms) {
  // The queue is checked before the context runs, so an event already waiting is returned at once.
  if (!pump_until([&] { return !inbox_.empty(); }, timeout_ms)) return std::nullopt;
  nlohmann::json event = std::move(inbox_.front());
  inbox_.pop_front();
  return event;
}

std::vector<nlohmann::json> ChatClient::until(const std::string& type, int timeout_ms) {
  std::vector<nlohmann::json> events;
  // One deadline covers all the events together: with 10000 ms, if 7000 have passed on other
  // events, the next wait gets 3000.
  const gint64 deadline = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  while (true) {
    const int left = static_cast<int>((deadline - g_get_monotonic_time()) / 1000);
    auto event = left > 0 ? next(left) : std::nullopt;
    if (!event) {
      ADD_FAILURE() << "no \"" << type << "\" event; got " << nlohmann::json(events).dump();
      return events;
    }
    events.push_back(*event);
    if (event->value("type", "") == type) return events;
  }
}

bool ChatClient::sees(const std::string& type, int timeout_ms) {
  // Searches the whole queue without removing anything, so events that came before the call count
  // and next() still returns them.
  auto has = [&] {
    for (const auto& event : inbox_)
      if (event.value("type", "") == type) return true;
    return false;
  };
  return pump_until(has, timeout_ms);
}

int ChatClient::wait_closed(int timeout_ms) {
  if (!pump_until([&] { return closed_; }, timeout_ms)) return 0;
  const int code = soup_websocket_connection_get_close_code(connection_);
  // libsoup reports 0 when the peer sent no code, which would otherwise read as "still open" here.
  return code == 0 ? 1006 : code;
}

void ChatClient::close() {
  soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
  pump_until([&] { return closed_; }, 2000);
}

}  // namespace velto::test

namespace velto::test {

namespace {

enum class ReadOutcome { kRead, kEnded, kReset, kTimedOut };

// read_all also succeeds when the stream ends early, so the byte count tells a full read from an
// orderly end. Errors other than a timeout count as a reset.
ReadOutcome read_exactly(GInputStream* in, void* buffer, gsize size) {
  gsize got = 0;
  GError* error = nullptr;
  const bool read = g_input_stream_read_all(in, buffer, size, &got, nullptr, &error);
  if (read) return got == size ? ReadOutcome::kRead : ReadOutcome::kEnded;
  const bool timed_out = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
  g_error_free(error);
  return timed_out ? ReadOutcome::kTimedOut : ReadOutcome::kReset;
}

}  // namespace

std::string masked_frame(int opcode, bool final_frame, const std::string& payload) {
  std::string frame(1, static_cast<char>((final_frame ? 0x80 : 0) | opcode));
  if (payload.size() < 126) {
    // The top bit marks the frame as masked and the low seven hold the length. 126 and 127
    // announce a longer length field instead: 300 bytes give 126, then 0x01 0x2c.
    frame.push_back(static_cast<char>(0x80 | payload.size()));
  } else if (payload.size() < 65536) {
    frame.push_back(static_cast<char>(0x80 | 126));
    frame.push_back(static_cast<char>(payload.size() >> 8));
    frame.push_back(static_cast<char>(payload.size() & 0xff));
  } else {
    frame.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((payload.size() >> shift) & 0xff));
  }
  // Masking XORs the payload with these four bytes, so with zeros it can be appended unchanged.
  frame.append(4, '\0');  // a zero mask is a valid mask
  return frame + payload;
}

RawSocketEnd raw_chat(const std::string& api, const std::string& path_and_query, const std::vector<std::string>& texts) {
  std::string frames;
  for (const std::string& text : texts) frames += masked_frame(0x1, true, text);
  return raw_socket(api, path_and_query, frames);
}

RawSocketEnd raw_socket(const std::string& api, const std::string& path_and_query, const std::string& frames) {
  RawSocketEnd end;
  const std::string host_port = api.substr(api.find("://") + 3);
  GSocketClient* client = g_socket_client_new();
  // Limits each blocking operation, not the whole exchange; a read that exceeds it comes back as
  // kTimedOut.
  g_socket_client_set_timeout(client, 10);
  GSocketConnection* connection = g_socket_client_connect_to_host(client, host_port.c_str(), 80, nullptr, nullptr);
  g_object_unref(client);
  if (!connection) return end;
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  const std::string handshake = "GET " + path_and_query + " HTTP/1.1\r\nHost: " + host_port +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  g_output_stream_write_all(out, handshake.data(), handshake.size(), nullptr, nullptr, nullptr);
  std::string head;
  // Read byte by byte so that frames sent right behind the response header stay in the stream for
  // the loop below.
  char c = 0;
  while (head.find("\r\n\r\n") == std::string::npos && read_exactly(in, &c, 1) == ReadOutcome::kRead) head.push_back(c);
  // Without a 101 the frames are never sent and `end` keeps its defaults: no texts, code 0, no
  // reset.
  if (head.rfind("HTTP/1.1 101", 0) == 0) {
    // All frames in one write, so those the service has not handled yet wait in its socket.
    if (!frames.empty()) g_output_stream_write_all(out, frames.data(), frames.size(), nullptr, nullptr, nullptr);
    unsigned char header[2];
    for (;;) {
      ReadOutcome outcome = read_exactly(in, header, 2);
      std::string payload;
      if (outcome == ReadOutcome::kRead) {
        std::uint64_t length = header[1] & 0x7f;
        if (length >= 126) {
          unsigned char extended[8];
          const gsize bytes = length == 126 ? 2 : 8;
          outcome = read_exactly(in, extended, bytes);
          length = 0;
          // Big-endian: 0x01 0x2c becomes 1 << 8 | 0x2c = 300.
          for (gsize i = 0; i < bytes; ++i) length = length << 8 | extended[i];
        }
        // After a failed length read `length` is incomplete, so nothing is allocated from it.
        payload.resize(outcome == ReadOutcome::kRead ? length : 0);
        if (outcome == ReadOutcome::kRead && length) outcome = read_exactly(in, payload.data(), length);
      }
      if (outcome != ReadOutcome::kRead) {
        end.close_code = outcome == ReadOutcome::kTimedOut ? 0 : 1006;
        end.reset = outcome == ReadOutcome::kReset;
        break;
      }
      if ((header[0] & 0x0f) == 0x8) {
        // The code is the first two payload bytes, high byte first: 0x03 0xf5 is 1013. The casts
        // stop a byte such as 0xf5 from being sign-extended. 1005 stands for a close frame without
        // a code.
        end.close_code = payload.size() >= 2
                             ? (static_cast<unsigned char>(payload[0]) << 8 | static_cast<unsigned char>(payload[1]))
                             : 1005;
        break;
      }
      // Other opcodes are read past and dropped, and pings go unanswered.
      if ((header[0] & 0x0f) == 0x1) end.texts.push_back(payload);
    }
  }
  // The streams belong to the connection and are released with it.
  g_object_unref(connection);
  return end;
}

int raw_close_code(const std::string& api, const std::string& path_and_query, const std::string& text) {
  // An empty text means no frame at all, not a frame with an empty payload.
  return raw_chat(api, path_and_query, text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text})
      .close_code;
}

}  // namespace velto::test
