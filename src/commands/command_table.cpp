// The table of every native command, and the one rule for which kind it is:
// - a file command reads or writes the user's files (a Vault item, the debug
//   log). It takes only its arguments, does its file work on a worker thread and
//   answers a Done callback (file_commands.h), so tests and benchmarks run exactly
//   what the page runs, without a window;
// - every other command is a platform command: it asks the program, its window
//   or the desktop for something (identity, events, theme and window state, the
//   log, the opener, OS information, exit and restart), takes the ShellContext
//   and answers its Reply (platform_commands.h).
#include "command_table.h"

#include <memory>
#include <utility>

#include "file_commands.h"
#include "opener.h"
#include "platform_commands.h"

namespace velto {
namespace {

using PlatformHandler = void (*)(ShellContext&, const Args&, Reply);
using FileHandler = void (*)(const Args&, file_commands::Done);

Command platform(std::string_view name, std::string_view arguments, PlatformHandler handler, ShellContext& shell) {
  return {name, arguments, [handler, &shell](const Args& args, Reply reply) { handler(shell, args, std::move(reply)); }};
}

Command file(std::string_view name, std::string_view arguments, FileHandler start) {
  return {name, arguments, [start](const Args& args, Reply reply) {
            auto shared = std::make_shared<Reply>(std::move(reply));
            start(args, [shared](Result<nlohmann::json> answer) {
              if (answer.ok()) {
                shared->resolve(answer.value());
              } else {
                shared->reject(answer.error());
              }
            });
          }};
}

void open_with_system_opener(const Args& args, file_commands::Done done) {
  file_commands::open_vault_item_in_app(args, opener::open_path, std::move(done));
}

}  // namespace

std::vector<Command> file_command_table() {
  namespace f = file_commands;
  return {
      file("open_vault_item_in_app", "itemId: text, name: text, bytes: Uint8Array or list of byte values 0-255",
           open_with_system_opener),
      file("read_debug_log_tail", "maxLines: whole number of 0 or more", f::read_debug_log_tail),
      file("append_debug_log_lines", "lines: list of texts", f::append_debug_log_lines),
      file("clear_debug_log_files", "", f::clear_debug_log_files),
      file("debug_log_file_path", "", f::debug_log_file_path),
  };
}

std::vector<Command> command_table(ShellContext& shell) {
  namespace p = platform_commands;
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
  for (Command& command : file_command_table()) table.push_back(std::move(command));
  return table;
}

}  // namespace velto
