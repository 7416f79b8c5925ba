/*
 * Connects the page's debug-log commands to DebugLog. Arguments and the log's folder are settled
 * on the calling thread, where a failure answers `done` immediately. Work on the files then goes
 * to one shared queue as a closure owning its own DebugLog copy, and its result reaches `done`.
 * Asking for the path touches no file, so that command skips the queue.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "argument_readers.h"
#include "debug_log.h"
#include "file_commands.h"
#include "serial_work.h"

namespace velto::file_commands {
namespace {

using Json = nlohmann::json;

// One queue for every debug-log command: two appends must never rotate at once,
// and a read of the tail must see the append sent just before it.
struct DebugLogJobs;
SerialWork& debug_log_work() { return SerialWork::for_the_run<DebugLogJobs>(); }

// The tail's size is a count of lines: a whole number that is not negative.
Result<std::uint64_t> line_count(const Args& args, std::string_view name) {
  auto number = arguments::integer(args, name);
  if (!number.ok()) return Result<std::uint64_t>::fail(number.error());
  // The sign is checked before the cast, which would turn -1 into the largest 64-bit value.
  if (number.value() < 0) return Result<std::uint64_t>::fail(arguments::mistyped(name, "a whole number of 0 or more"));
  return static_cast<std::uint64_t>(number.value());
}

Answer done_or_failed(const Result<Unit>& result) {
  return result.ok() ? Answer(Json(nullptr)) : Answer::fail(result.error());
}

}  // namespace

void read_debug_log_tail(const Args& args, Done done) {
  auto max_lines = line_count(args, "maxLines");
  if (!max_lines.ok()) return done(Answer::fail(max_lines.error()));
  auto log = DebugLog::for_current_user();
  if (!log.ok()) return done(Answer::fail(log.error()));

  // `done` is moved only at this last step, so the early returns above can still call it.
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
  // An empty list succeeds without looking up the folder or queueing a job.
  if (lines.value().empty()) return done(Answer(Json(nullptr)));
  auto log = DebugLog::for_current_user();
  if (!log.ok()) return done(Answer::fail(log.error()));

  // Shared ownership lets the closure be copied without copying all the lines; the job keeps the
  // batch alive after this function has returned.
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
  // Answers before returning, whether or not the file exists yet.
  done(Answer(Json(log.value().current_file().string())));
}

}  // namespace velto::file_commands
