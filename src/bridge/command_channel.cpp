/*
 * Takes the page's messages, checks them and runs the command each one names. A WebKit signal
 * brings a message to on_message, which wraps the reply first, then lets accept check the secret,
 * the name and the arguments in that order. A failed check rejects with its sentence; otherwise
 * the handler receives the arguments and the reply and may answer later.
 */
#include "command_channel.h"

#include <exception>
#include <string>

#include "logging.h"

namespace velto {
namespace {

std::shared_ptr<JSCValue> own(JSCValue* value) { return {value, [](JSCValue* v) { g_object_unref(v); }}; }

std::string string_of(JSCValue* value) {
  gchar* text = jsc_value_to_string(value);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* raw_reply,
                    gpointer data) {
  const auto* channel = static_cast<const CommandChannel*>(data);
  Reply reply(raw_reply);
  Result<CommandChannel::Call> call = channel->accept(message);
  if (!call.ok()) {
    reply.reject(call.error());
    return TRUE;
  }
  const Command& command = *call.value().command;
  try {
    // Args only borrows the object, and call drops its reference when this function returns, so a
    // handler that answers later must read its arguments before it returns.
    command.handler(Args(call.value().args.get()), std::move(reply));
  } catch (const std::exception& error) {
    // The handler's Reply, if still unanswered, rejects as it goes out of scope.
    logging::error(logging::kApp, "command " + std::string(command.name) + " failed: " + error.what());
  }
  return TRUE;
}

}  // namespace

CommandChannel::CommandChannel(BridgeSecret secret, std::vector<Command> commands)
    : secret_(std::move(secret)), commands_(std::move(commands)) {}

Result<CommandChannel::Call> CommandChannel::accept(JSCValue* message) const {
  if (!jsc_value_is_object(message)) return Result<Call>::fail(kRefusal);
  // Comes before the name lookup, so a sender without the secret gets the same refusal whether or
  // not the command exists.
  const auto secret = own(jsc_value_object_get_property(message, "secret"));
  if (!jsc_value_is_string(secret.get()) || !secret_.matches(string_of(secret.get()))) {
    logging::warn(logging::kApp, "refused a command that did not come from Velto's own page");
    return Result<Call>::fail(kRefusal);
  }

  const auto name_value = own(jsc_value_object_get_property(message, "command"));
  const std::string name = jsc_value_is_string(name_value.get()) ? string_of(name_value.get()) : "";
  const Command* command = nullptr;
  for (const Command& candidate : commands_) {
    // No early exit: with two commands of one name, the later one wins.
    if (candidate.name == name) command = &candidate;
  }
  if (command == nullptr) return Result<Call>::fail("Unknown command: " + name);

  auto args = own(jsc_value_object_get_property(message, "args"));
  if (jsc_value_is_undefined(args.get()) || jsc_value_is_null(args.get())) {
    args = own(jsc_value_new_object(jsc_value_get_context(message), nullptr, nullptr));
  } else if (!jsc_value_is_object(args.get()) || jsc_value_is_array(args.get())) {
    // An array is an object to the engine too, hence its own test.
    return Result<Call>::fail("The arguments of " + name + " must be an object of named values.");
  }
  return Call{command, std::move(args)};
}

void CommandChannel::attach(WebKitUserContentManager* manager) {
  // Connected before registering, so no message can arrive with nobody to answer it.
  g_signal_connect(manager, "script-message-with-reply-received::velto", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "velto", nullptr);
}

}  // namespace velto
