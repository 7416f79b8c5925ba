#pragma once
// A blocking WebSocket client for the chat socket tests, on libsoup's own client: connect,
// send frames, read events one by one with a time limit, and see how the socket closed.

#include <libsoup/soup.h>

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

class ChatClient {
 public:
  struct Refused {
    int status = 0;  // the HTTP status of a refused upgrade, 0 when no reply came
  };

  // Null with `refused` filled when the upgrade did not complete.
  static std::unique_ptr<ChatClient> connect(const std::string& url, Refused* refused = nullptr);
  ~ChatClient();

  void send(const nlohmann::json& frame);
  void send_text(const std::string& text);
  void send_binary(const std::string& bytes);

  // The next event; a text that is not JSON comes back as {"raw": text}. Nothing on timeout.
  std::optional<nlohmann::json> next(int timeout_ms = 5000);
  // Reads up to and including the first event of `type`; fails the test when it does not come.
  std::vector<nlohmann::json> until(const std::string& type, int timeout_ms = 10000);
  // Whether an event of `type` arrives within `timeout_ms` (events read meanwhile are kept).
  bool sees(const std::string& type, int timeout_ms);

  // Waits for the close: the close code sent by the service, or 1006 when the connection
  // ended without a close frame (what a browser reports). 0 when still open at the limit.
  int wait_closed(int timeout_ms = 5000);
  bool is_open() const;
  void close();

 private:
  explicit ChatClient(SoupWebsocketConnection* connection);
  static void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer self);
  static void on_closed(SoupWebsocketConnection*, gpointer self);

  SoupWebsocketConnection* connection_;
  std::deque<nlohmann::json> inbox_;
  bool closed_ = false;
};

// What a client speaking the protocol by hand saw of a socket: the text frames in order, the
// close code (1006 when the connection ended without a close frame, 0 when nothing ended it
// within 10 s) and whether it ended in a reset rather than an orderly end of the stream.
struct RawSocketEnd {
  std::vector<std::string> texts;
  int close_code = 0;
  bool reset = false;
};

// Connects to `api`'s host and port, upgrades `path_and_query`, sends `texts` as frames in one
// write and reads until the socket ends.
RawSocketEnd raw_chat(const std::string& api, const std::string& path_and_query, const std::vector<std::string>& texts);
// The same with the bytes of the frames given as they are (fragments, control frames).
RawSocketEnd raw_socket(const std::string& api, const std::string& path_and_query, const std::string& frames);
// One frame as a client sends it (masked): `opcode` 0x0 continues a message, 0x1 starts a
// text one; `final_frame` ends the message.
std::string masked_frame(int opcode, bool final_frame, const std::string& payload);

// The close code a socket ends with, read from the raw frames: libsoup's own client turns
// codes it does not know (1012–2999, so 1013 among them) into 1002, where browsers pass them
// on. Connects to `api`'s host and port, upgrades `path_and_query`, sends `text` as one
// frame when it is not empty and reads until the close frame (1006 when the connection ends
// without one, 0 when nothing happens within 10 s).
int raw_close_code(const std::string& api, const std::string& path_and_query, const std::string& text);

// ws://host:port/api/agent/ws/chat?token=… from the service's http:// address.
std::string chat_url(const std::string& api, const std::string& token, const std::string& extra_query = "");

// Runs the default main context for `ms` milliseconds (lets in-flight events arrive).
void pump_for(int ms);

}  // namespace velto::test
