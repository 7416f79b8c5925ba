/*
 * Handles requests that reach beyond the window: opening links, revealing files, describing the
 * system, and ending or restarting the program. Opener calls are checked first and then run in the
 * background, with the outcome settling the reply later. The remaining handlers work directly on
 * the ShellContext.
 */
#include <filesystem>

#include "argument_readers.h"
#include "background_work.h"
#include "opener.h"
#include "opener_scope.h"
#include "platform_commands.h"

namespace velto::platform_commands {
namespace {

// Starting a handler or asking the file manager can take a while; the page's
// promise settles when it is done, and the window keeps drawing meanwhile.
void answer_in_background(std::function<Result<Unit>()> work, Reply reply) {
  // Shared ownership keeps the reply alive until the work ends and lets copies of the callback
  // answer through the same Reply.
  auto pending = std::make_shared<Reply>(std::move(reply));
  run_in_background<Result<Unit>>(std::move(work), [pending](Result<Unit> result) {
    if (result.ok()) {
      pending->resolve(nullptr);
    } else {
      pending->reject(result.error());
    }
  });
}

}  // namespace

void opener_open_url(ShellContext&, const Args& args, Reply reply) {
  const Result<std::string> url = arguments::text(args, "url");
  if (!url.ok()) return reply.reject(url.error());
  if (!opener_allows(url.value())) return reply.reject("Velto can only open web, e-mail and phone links.");
  answer_in_background([target = url.value()] { return opener::open_uri(target); }, std::move(reply));
}

void opener_reveal_item_in_dir(ShellContext&, const Args& args, Reply reply) {
  const Result<std::string> path = arguments::text(args, "path");
  if (!path.ok()) return reply.reject(path.error());
  answer_in_background([target = std::filesystem::path(path.value())] { return opener::reveal_path(target); },
                       std::move(reply));
}

void os_info(ShellContext& shell, const Args&, Reply reply) { reply.resolve(shell.os.to_json()); }

void process_exit(ShellContext& shell, const Args& args, Reply reply) {
  const Result<std::int64_t> code = arguments::integer(args, "code");
  if (!code.ok()) return reply.reject(code.error());
  // Compared in 64 bits before narrowing to int: 2147483647 passes, 2147483648 is rejected.
  if (code.value() < INT32_MIN || code.value() > INT32_MAX) {
    return reply.reject(arguments::mistyped("code", "a whole number that fits an exit status"));
  }
  // Answered first, because exit() tells the main loop to quit.
  reply.resolve(nullptr);
  shell.process.exit(static_cast<int>(code.value()));
}

// A successful restart sends no answer, since execv replaces the process that holds the reply.
void process_restart(ShellContext& shell, const Args&, Reply reply) {
  const Result<Unit> restarted = shell.process.restart();
  // Only reached when the restart failed.
  reply.reject(restarted.error());
}

}  // namespace velto::platform_commands
