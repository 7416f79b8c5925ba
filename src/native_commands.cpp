#include "native_commands.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "argument_readers.h"
#include "background_work.h"
#include "bytes_argument.h"
#include "debug_log.h"
#include "local_files.h"
#include "logging.h"
#include "native_serial_work.h"
#include "native_user_folders.h"
#include "opener.h"

namespace velto {
namespace {

using Json = nlohmann::json;
using Answer = Result<Json>;

// Never destroyed: a job still running at exit must not find its queue gone.
SerialWork& debug_log_work() {
  static auto* work = new SerialWork;
  return *work;
}

SerialWork& vault_work() {
  static auto* work = new SerialWork;
  return *work;
}

Json path_text(const std::filesystem::path& path) { return Json(path.string()); }

// The tail's size is a count of lines: a whole number that is not negative.
Result<std::uint64_t> line_count(const Args& args, std::string_view name) {
  auto number = arguments::integer(args, name);
  if (!number.ok()) return Result<std::uint64_t>::fail(number.error());
  if (number.value() < 0) return Result<std::uint64_t>::fail(arguments::mistyped(name, "a whole number of 0 or more"));
  return static_cast<std::uint64_t>(number.value());
}

constexpr std::size_t kCopySlice = 1u << 20;

// Copies the page's content into the buffer a slice at a time, so even a large file
// holds the main loop only for the time of one slice (a few milliseconds). The first
// slice is copied at once, which is the whole of most files. Further slices run at
// high-idle priority: input and timers still come first, but the copy does not wait
// for the loop to fall idle, which a busy page (an endless animation drawn without a
// GPU) can put off for as long as it runs.
void copy_in_slices(std::shared_ptr<arguments::Bytes> source, std::vector<std::uint8_t> buffer,
                    std::function<void(Result<std::vector<std::uint8_t>>)> finished) {
  struct Copy {
    std::shared_ptr<arguments::Bytes> source;
    std::vector<std::uint8_t> buffer;
    std::function<void(Result<std::vector<std::uint8_t>>)> finished;
    std::size_t copied = 0;

    // Copies the next slice; false once the copy has finished or failed.
    bool next_slice() {
      const std::size_t count = std::min(kCopySlice, buffer.size() - copied);
      auto result = source->copy_to(std::span(buffer).subspan(copied, count), copied);
      copied += count;
      if (!result.ok()) {
        finished(Result<std::vector<std::uint8_t>>::fail(result.error()));
        return false;
      }
      if (copied < buffer.size()) return true;
      finished(std::move(buffer));
      return false;
    }
  };
  auto copy = std::make_unique<Copy>(Copy{std::move(source), std::move(buffer), std::move(finished)});
  if (!copy->next_slice()) return;
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        return static_cast<Copy*>(data)->next_slice() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      copy.release(), [](gpointer data) { delete static_cast<Copy*>(data); });
}

Answer done_or_failed(const Result<Unit>& result) {
  return result.ok() ? Answer(Json(nullptr)) : Answer::fail(result.error());
}

CommandHandler answering(void (*start)(const Args&, native::Done)) {
  return [start](const Args& args, Reply reply) {
    auto shared = std::make_shared<Reply>(std::move(reply));
    start(args, [shared](Answer answer) {
      if (answer.ok()) {
        shared->resolve(answer.value());
      } else {
        shared->reject(answer.error());
      }
    });
  };
}

void open_with_system_opener(const Args& args, native::Done done) {
  native::open_vault_item_in_app(args, opener::open_path, std::move(done));
}

}  // namespace

namespace native {

void open_vault_item_in_app(const Args& args, Opener open, Done done) {
  auto item_id = arguments::text(args, "itemId");
  if (!item_id.ok()) return done(Answer::fail(item_id.error()));
  auto name = arguments::text(args, "name");
  if (!name.ok()) return done(Answer::fail(name.error()));
  auto bytes = arguments::bytes(args, "bytes");
  if (!bytes.ok()) return done(Answer::fail(bytes.error()));
  auto home = user_folders::home();
  if (!home.ok()) return done(Answer::fail(home.error()));
  // write_vault_item refuses these too; asking first spares the copy of the content.
  const auto path = local_files::vault_item_path(home.value(), item_id.value(), name.value());
  if (!local_files::has_openable_extension(path.filename().native())) {
    return done(Answer::fail(std::string(local_files::kRefusedFileType)));
  }

  // Fresh memory is slow to touch the first time, so the buffer is made (and its
  // pages touched) on a worker thread; only the copy out of the engine, into warm
  // memory, happens on the main loop.
  auto source = std::make_shared<arguments::Bytes>(std::move(bytes.value()));
  const std::size_t size = source->size();
  logging::debug(logging::kLocalFiles, "writing vault item " + item_id.value() + " (" + std::to_string(size) + " bytes)");
  auto write_and_open = [home = home.value(), id = item_id.value(), name = name.value(), open = std::move(open),
                         done](Result<std::vector<std::uint8_t>> copied) {
    if (!copied.ok()) return done(Answer::fail(copied.error()));
    auto content = std::make_shared<std::vector<std::uint8_t>>(std::move(copied.value()));
    vault_work().run<Result<std::filesystem::path>>(
        [home, id, name, content] { return local_files::write_vault_item(home, id, name, *content); },
        [id, open, done](Result<std::filesystem::path> written) {
          if (!written.ok()) return done(Answer::fail(written.error()));
          // Starting the handler spawns a program and may wait on the session bus, so it
          // runs off the main loop and outside the write queue: a slow desktop delays
          // only this answer, never the window or the next item's write. The file stays
          // either way, and the next attempt overwrites it.
          const auto path = written.value();
          logging::debug(logging::kLocalFiles, "wrote vault item " + id + "; starting its application");
          run_in_background<Result<Unit>>([open, path] { return open(path); },
                                          [id, path, done](Result<Unit> opened) {
                                            if (!opened.ok()) return done(Answer::fail(opened.error()));
                                            logging::info(logging::kLocalFiles,
                                                          "opened vault item " + id + " in its default application");
                                            done(Answer(path_text(path)));
                                          });
        });
  };
  run_in_background<std::vector<std::uint8_t>>(
      [size] { return std::vector<std::uint8_t>(size); },
      [source, write_and_open](std::vector<std::uint8_t> buffer) {
        copy_in_slices(source, std::move(buffer), write_and_open);
      });
}

void read_debug_log_tail(const Args& args, Done done) {
  auto max_lines = line_count(args, "maxLines");
  if (!max_lines.ok()) return done(Answer::fail(max_lines.error()));
  auto log = DebugLog::for_current_user();
  if (!log.ok()) return done(Answer::fail(log.error()));

  debug_log_work().run<Answer>(
      [log = log.value(), max_lines = max_lines.value()] {
        auto lines = log.read_tail(max_lines);
        if (!lines.ok()) return Answer::fail(lines.error());
        return Answer(Json(std::move(lines.value())));
      },
      std::move(done));
}

void append_debug_log_lines(const Args& args, Done done) {
  auto lines = arguments::text_list(args, "lines");
  if (!lines.ok()) return done(Answer::fail(lines.error()));
  if (lines.value().empty()) return done(Answer(Json(nullptr)));
  auto log = DebugLog::for_current_user();
  if (!log.ok()) return done(Answer::fail(log.error()));

  auto batch = std::make_shared<std::vector<std::string>>(std::move(lines.value()));
  debug_log_work().run<Answer>([log = log.value(), batch] { return done_or_failed(log.append(*batch)); },
                               std::move(done));
}

void clear_debug_log_files(const Args&, Done done) {
  auto log = DebugLog::for_current_user();
  if (!log.ok()) return done(Answer::fail(log.error()));
  debug_log_work().run<Answer>([log = log.value()] { return done_or_failed(log.clear()); }, std::move(done));
}

void debug_log_file_path(const Args&, Done done) {
  auto log = DebugLog::for_current_user();
  if (!log.ok()) return done(Answer::fail(log.error()));
  done(Answer(path_text(log.value().current_file())));
}

}  // namespace native

std::vector<Command> native_commands() {
  return {
      {"open_vault_item_in_app", "itemId: text, name: text, bytes: Uint8Array or list of byte values 0-255",
       answering(open_with_system_opener)},
      {"read_debug_log_tail", "maxLines: whole number of 0 or more", answering(native::read_debug_log_tail)},
      {"append_debug_log_lines", "lines: list of texts", answering(native::append_debug_log_lines)},
      {"clear_debug_log_files", "", answering(native::clear_debug_log_files)},
      {"debug_log_file_path", "", answering(native::debug_log_file_path)},
  };
}

}  // namespace velto
