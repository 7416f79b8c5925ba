#pragma once
// Reading what the client sends on the chat socket. Anything that is not one of the seven
// frames with its fields in order is refused with a short reason; the socket answers that
// with a "frame_rejected" event and stays open.

#include <string>
#include <variant>

namespace velto::agent {

struct ClientFrame {
  enum class Type { kMessage, kStop, kMode, kSteer, kUnsteer, kApproval, kContinue };
  Type type = Type::kStop;
  std::string id;       // message, steer, unsteer, approval
  std::string content;  // message, steer
  bool voice = false;   // message
  bool plan = false;    // mode
  bool allow = false;   // approval
};

struct FrameRefusal {
  std::string reason;
};

std::variant<ClientFrame, FrameRefusal> read_client_frame(const std::string& text);

}  // namespace velto::agent
