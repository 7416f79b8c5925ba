#pragma once
// The platform commands the interface calls: identity, events, window, log,
// opener, OS information and process control. Each answers its Reply exactly
// once; the command table binds them to their names.
#include "bridge_types.h"
#include "shell_context.h"

namespace velto::platform_commands {

// app_commands.cpp
void app_name(ShellContext& shell, const Args& args, Reply reply);
void app_version(ShellContext& shell, const Args& args, Reply reply);
void app_identifier(ShellContext& shell, const Args& args, Reply reply);
void app_bundle_type(ShellContext& shell, const Args& args, Reply reply);
void event_emit(ShellContext& shell, const Args& args, Reply reply);
void log_write(ShellContext& shell, const Args& args, Reply reply);

// window_commands.cpp
void window_set_theme(ShellContext& shell, const Args& args, Reply reply);
void window_theme(ShellContext& shell, const Args& args, Reply reply);
void window_set_title(ShellContext& shell, const Args& args, Reply reply);
void window_minimize(ShellContext& shell, const Args& args, Reply reply);
void window_maximize(ShellContext& shell, const Args& args, Reply reply);
void window_unmaximize(ShellContext& shell, const Args& args, Reply reply);
void window_is_maximized(ShellContext& shell, const Args& args, Reply reply);
void window_set_focus(ShellContext& shell, const Args& args, Reply reply);
void window_close(ShellContext& shell, const Args& args, Reply reply);
void window_inner_size(ShellContext& shell, const Args& args, Reply reply);

// system_commands.cpp
void opener_open_url(ShellContext& shell, const Args& args, Reply reply);
void opener_reveal_item_in_dir(ShellContext& shell, const Args& args, Reply reply);
void os_info(ShellContext& shell, const Args& args, Reply reply);
void process_exit(ShellContext& shell, const Args& args, Reply reply);
void process_restart(ShellContext& shell, const Args& args, Reply reply);

}  // namespace velto::platform_commands
