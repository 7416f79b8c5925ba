/*
 * Keeps a line-based log in one current file plus numbered archives, using POSIX calls whose
 * errors come back as Result values. Appending creates the folder, rotates a full file and then
 * writes the batch; reading walks from the oldest archive to the current file and keeps just the
 * last lines. A file that is absent counts as normal in reading, rotating and clearing. Nothing
 * here takes a lock, so callers must keep operations on the same folder from overlapping.
 */
#include "debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <system_error>

#include "file_descriptor.h"
#include "user_folders.h"
#include "utf8.h"

namespace velto {
namespace {

constexpr const char* kFileName = "velto-debug.log";

// A missing file is not an error: archives come and go with rotation.
struct FileText {
  // Tells an absent file from an empty one, since both have empty text.
  bool exists = false;
  std::string text;
};

Result<FileText> read_whole(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileText{};
    return Result<FileText>::fail(file_descriptor::error_text(errno));
  }
  FileText file{true, {}};
  struct stat info {};
  // The size only saves reallocations. The loop below reads until end of file, so a failed fstat
  // or a file that grows meanwhile does not cut the text short.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) file.text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close(), which may overwrite errno.
      const int error = errno;
      ::close(fd);
      return Result<FileText>::fail(file_descriptor::error_text(error));
    }
    file.text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return file;
}

// Lines split at "\n" with a trailing "\r" dropped; the empty piece after a final
// "\n" is not a line. Only the last `keep` lines overall are kept.
void take_lines(std::string_view text, std::deque<std::string>& tail, std::size_t keep) {
  // With keep = 1, "a\r\nb\n" first yields "a" and sets start to 3; "b" then pushes "a" out, and
  // start reaches 5, the text's size, which ends the loop without an extra empty line.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    tail.emplace_back(line);
    // Dropping from the front as lines arrive means the deque never holds more than `keep` lines
    // between steps, however large the files are.
    if (tail.size() > keep) tail.pop_front();
    start = next;
  }
}

Result<Unit> remove_if_present(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Result<Unit>::fail(file_descriptor::error_text(errno));
  return Unit{};
}

}  // namespace

Result<DebugLog> DebugLog::for_current_user() {
  auto data = user_folders::data();
  if (!data.ok()) return Result<DebugLog>::fail(data.error());
  return DebugLog(data.value() / "com.velto" / "logs");
}

std::filesystem::path DebugLog::current_file() const { return folder_ / kFileName; }

std::filesystem::path DebugLog::archive(int n) const {
  return folder_ / (std::string(kFileName) + "." + std::to_string(n));
}

Result<std::vector<std::string>> DebugLog::read_tail(std::uint64_t max_lines) const {
  using Lines = Result<std::vector<std::string>>;
  // Brings the request into 1 to kMaxTailLines: 0 becomes 1, 20 stays 20 and 2000 becomes 500. The
  // minimum is taken in 64 bits, before the cast to size_t.
  const std::size_t limit =
      max_lines == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(max_lines, kMaxTailLines));

  std::deque<std::string> tail;
  // Counts down because the highest number is the oldest archive; the shared tail then ends with
  // the newest lines.
  for (int n = kArchives; n >= 0; --n) {
    const std::filesystem::path path = n == 0 ? current_file() : archive(n);
    auto file = read_whole(path);
    if (!file.ok()) return Lines::fail(file.error());
    if (!file.value().exists) continue;
    if (!utf8::is_valid(file.value().text)) {
      return Lines::fail("The debug log file " + path.filename().string() + " is not valid UTF-8 text.");
    }
    take_lines(file.value().text, tail, limit);
  }
  return std::vector<std::string>(std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
}

Result<Unit> DebugLog::rotate() const {
  if (auto removed = remove_if_present(archive(kArchives)); !removed.ok()) return removed;
  // Moves the highest number first so that each target name is already free: after .4 is deleted,
  // .3 becomes .4, .2 becomes .3, .1 becomes .2 and the current file becomes .1. Counting up would
  // overwrite archives, as rename() replaces an existing target.
  for (int n = kArchives - 1; n >= 0; --n) {
    const std::filesystem::path from = n == 0 ? current_file() : archive(n);
    if (::rename(from.c_str(), archive(n + 1).c_str()) != 0 && errno != ENOENT) {
      return Result<Unit>::fail(file_descriptor::error_text(errno));
    }
  }
  return Unit{};
}

Result<Unit> DebugLog::append(const std::vector<std::string>& lines) const {
  if (lines.empty()) return Unit{};

  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return Result<Unit>::fail(ec.message());

  struct stat info {};
  // A failed stat, as on the very first append, skips rotation and leaves it to open() to create
  // the file or report the error. This must come before open(): a descriptor opened earlier would
  // follow the renamed file into archive .1.
  if (::stat(current_file().c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) >= kRotateAtBytes) {
    if (auto rotated = rotate(); !rotated.ok()) return rotated;
  }

  const int fd = ::open(current_file().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Result<Unit>::fail(file_descriptor::error_text(errno));

  // Lines go out in one buffer rather than one write each. A line that is not
  // UTF-8 is repaired first: left as it is, it would make the whole log unreadable.
  std::string batch;
  // Each line counts one extra byte for its "\n". This is only a reservation, so a repair that
  // changes a line's length does no harm.
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 1;
  batch.reserve(total);
  for (const std::string& line : lines) {
    if (utf8::is_valid(line)) {
      batch += line;
    } else {
      batch += utf8::repaired(line);
    }
    batch += '\n';
  }

  return file_descriptor::write_and_close(fd, batch);
}

Result<Unit> DebugLog::clear() const {
  // Stops at the first file that cannot be deleted and reports it, leaving the higher-numbered
  // archives in place.
  for (int n = 0; n <= kArchives; ++n) {
    if (auto removed = remove_if_present(n == 0 ? current_file() : archive(n)); !removed.ok()) return removed;
  }
  return Unit{};
}

}  // namespace velto
