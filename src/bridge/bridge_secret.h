#pragma once
// Script message handlers are reachable from every frame, including the
// sandboxed frames that run agent-made pages. The bridge injected into our own
// top frame carries a secret made fresh at each launch; a message that does not
// carry it did not come from the bridge and is refused.
#include <string>
#include <string_view>

namespace velto {

class BridgeSecret {
 public:
  // 32 random bytes as 64 lower-case hex digits.
  static BridgeSecret generate();

  const std::string& text() const { return text_; }
  // Constant-time comparison, so timing reveals nothing about the secret.
  bool matches(std::string_view candidate) const;

 private:
  explicit BridgeSecret(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace velto
