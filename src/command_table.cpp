/*
 * Builds the list that ties each command name to the code answering it. Platform handlers want a
 * ShellContext as their first parameter, so each is wrapped in a closure that supplies it and
 * leaves the uniform (args, reply) call. The entries from native_commands() are already Command
 * values and are moved in behind the platform ones. The text beside a name only describes the
 * arguments; handlers such as log_write check them on their own, so both must change together.
 */
#include "command_table.h"

#include "native_commands.h"
#include "platform_commands.h"

namespace velto {
namespace {

using PlatformHandler = void (*)(ShellContext&, const Args&, Reply);

Command platform(std::string_view name, std::string_view arguments, PlatformHandler handler, ShellContext& shell) {
  // The function pointer is copied into the closure, but `shell` is held by reference, so a call
  // sees the state at that moment and not a snapshot from start-up.
  return {name, arguments, [handler, &shell](const Args& args, Reply reply) { handler(shell, args, std::move(reply)); }};
}

}  // namespace

std::vector<Command> command_table(ShellContext& shell) {
  namespace p = platform_commands;
  // The braces form an initializer list, whose elements are copied into the vector, so Command has
  // to stay copyable.
  std::vector<Command> table = {
      platform("app_name", "", p::app_name, shell),
      platform("app_version", "", p::app_version, shell),
      platform("app_identifier", "", p::app_identifier, shell),
      platform("app_bundle_type", "", p::app_bundle_type, shell),
      platform("event_emit", "event: text, payload: any JSON value", p::event_emit, shell),
      platform("window_set_theme", "theme: \"light\" | \"dark\" | null", p::window_set_theme, shell),
      platform("window_theme", "", p::window_theme, shell),
      platform("window_set_title", "title: text", p::window_set_title, shell),
      platform("window_minimize", "", p::window_minimize, shell),
      platform("window_maximize", "", p::window_maximize, shell),
      platform("window_unmaximize", "", p::window_unmaximize, shell),
      platform("window_is_maximized", "", p::window_is_maximized, shell),
      platform("window_set_focus", "", p::window_set_focus, shell),
      platform("window_close", "", p::window_close, shell),
      platform("window_inner_size", "", p::window_inner_size, shell),
      platform("log_write", "level: error | warn | info | debug | trace, message: text", p::log_write, shell),
      platform("opener_open_url", "url: text (http, https, mailto or tel)", p::opener_open_url, shell),
      platform("opener_reveal_item_in_dir", "path: text", p::opener_reveal_item_in_dir, shell),
      platform("os_info", "", p::os_info, shell),
      platform("process_exit", "code: whole number", p::process_exit, shell),
      platform("process_restart", "", p::process_restart, shell),
  };
  // open_vault_item_in_app, read_debug_log_tail, append_debug_log_lines,
  // clear_debug_log_files, debug_log_file_path.
  for (Command& command : native_commands()) table.push_back(std::move(command));
  return table;
}

}  // namespace velto
