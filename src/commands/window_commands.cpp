/*
 * Handlers that carry out the page's requests on the application window, each working on the
 * shared ShellContext and answering through its Reply. The ones that read an argument check it
 * before touching anything, so a rejected call leaves the window as it was. Theme calls go through
 * shell.theme, which keeps the choice, while the rest call GTK directly.
 */
#include "argument_readers.h"
#include "platform_commands.h"

namespace velto::platform_commands {

void window_set_theme(ShellContext& shell, const Args& args, Reply reply) {
  const Result<std::optional<std::string>> name = arguments::optional_text(args, "theme");
  if (!name.ok()) return reply.reject(name.error());
  // Stays empty when the page passes no name, and apply() takes that as following the system. An
  // unknown name such as "blue" is rejected below instead of falling back to the system look.
  std::optional<Theme> theme;
  if (name.value()) {
    theme = theme_from_name(*name.value());
    if (!theme) return reply.reject(arguments::mistyped("theme", "\"light\", \"dark\" or null"));
  }
  shell.theme.apply(theme);
  reply.resolve(nullptr);
}

void window_theme(ShellContext& shell, const Args&, Reply reply) {
  reply.resolve(theme_name(shell.theme.current()));
}

void window_set_title(ShellContext& shell, const Args& args, Reply reply) {
  const Result<std::string> title = arguments::text(args, "title");
  if (!title.ok()) return reply.reject(title.error());
  gtk_window_set_title(shell.window, title.value().c_str());
  reply.resolve(nullptr);
}

void window_minimize(ShellContext& shell, const Args&, Reply reply) {
  gtk_window_iconify(shell.window);
  reply.resolve(nullptr);
}

// GTK passes this on to the window manager, as it does for minimize and unmaximize. The reply
// therefore means that the request was sent, and window_is_maximized may still give the old state
// for a moment.
void window_maximize(ShellContext& shell, const Args&, Reply reply) {
  gtk_window_maximize(shell.window);
  reply.resolve(nullptr);
}

void window_unmaximize(ShellContext& shell, const Args&, Reply reply) {
  gtk_window_unmaximize(shell.window);
  reply.resolve(nullptr);
}

void window_is_maximized(ShellContext& shell, const Args&, Reply reply) {
  reply.resolve(static_cast<bool>(gtk_window_is_maximized(shell.window)));
}

void window_set_focus(ShellContext& shell, const Args&, Reply reply) {
  gtk_window_present(shell.window);
  reply.resolve(nullptr);
}

void window_close(ShellContext& shell, const Args&, Reply reply) {
  // Answer first: closing the window ends the process.
  reply.resolve(nullptr);
  gtk_window_close(shell.window);
}

// Logical pixels of the area the page lays itself out in.
void window_inner_size(ShellContext& shell, const Args&, Reply reply) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(shell.window, &width, &height);
  reply.resolve({{"width", width}, {"height", height}});
}

}  // namespace velto::platform_commands
