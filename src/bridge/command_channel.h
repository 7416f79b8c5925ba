#pragma once
// The one way the page reaches the shell: messages posted by the bridge to the
// script message handler "velto", each { secret, command, args }, answered
// through the message's reply.
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "bridge_secret.h"
#include "bridge_types.h"
#include "result.h"

namespace velto {

class CommandChannel {
 public:
  CommandChannel(BridgeSecret secret, std::vector<Command> commands);

  // A message that passed every check: the command to run and its arguments
  // (always an object).
  struct Call {
    const Command* command;
    std::shared_ptr<JSCValue> args;
  };
  // Checks the secret, the command name and the shape of the arguments; the
  // failure is the sentence the page's promise rejects with.
  Result<Call> accept(JSCValue* message) const;

  // Registers the handler "velto" on `manager` and answers its messages. The
  // channel must outlive the manager.
  void attach(WebKitUserContentManager* manager);

  static constexpr const char* kRefusal = "This command can only be called by Velto itself.";

 private:
  BridgeSecret secret_;
  std::vector<Command> commands_;
};

}  // namespace velto
