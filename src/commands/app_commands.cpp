/*
 * Answers identity questions, passes page events on and writes page log entries, all before the
 * handler returns. The identity handlers resolve with constants, or with the ShellContext's own
 * text for the bundle type. The other two read their arguments one by one, and the first bad one
 * rejects the reply and ends the call, so nothing is emitted or logged on partly valid input.
 */
#include "argument_readers.h"
#include "identity.h"
#include "logging.h"
#include "platform_commands.h"

namespace velto::platform_commands {

void app_name(ShellContext&, const Args&, Reply reply) { reply.resolve(identity::kProductName); }

void app_version(ShellContext&, const Args&, Reply reply) { reply.resolve(identity::kVersion); }

void app_identifier(ShellContext&, const Args&, Reply reply) { reply.resolve(identity::kIdentifier); }

void app_bundle_type(ShellContext& shell, const Args&, Reply reply) { reply.resolve(shell.bundle_type); }

void event_emit(ShellContext& shell, const Args& args, Reply reply) {
  const Result<std::string> event = arguments::text(args, "event");
  if (!event.ok()) return reply.reject(event.error());
  const Result<nlohmann::json> payload = arguments::json(args, "payload");
  if (!payload.ok()) return reply.reject(payload.error());
  shell.events.emit(event.value(), payload.value());
  reply.resolve(nullptr);
}

void log_write(ShellContext&, const Args& args, Reply reply) {
  const Result<std::string> level_name = arguments::text(args, "level");
  if (!level_name.ok()) return reply.reject(level_name.error());
  const std::optional<logging::Level> level = logging::level_from_name(level_name.value());
  // An unknown name gives an empty optional and is refused here, not mapped to a default level.
  if (!level) return reply.reject(arguments::mistyped("level", "one of error, warn, info, debug, trace"));
  const Result<std::string> message = arguments::text(args, "message");
  if (!message.ok()) return reply.reject(message.error());
  logging::write(*level, logging::kApp, message.value());
  reply.resolve(nullptr);
}

}  // namespace velto::platform_commands
