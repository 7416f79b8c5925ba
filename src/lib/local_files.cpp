/*
 * Turns an item id and a file name into a path below the home folder and writes bytes there. Both
 * texts are sanitised first, and the resulting name must carry a listed extension before any
 * folder is made. The write then walks down with one folder descriptor at a time, closing each
 * once the next is open, and hands the file's descriptor to write_and_close.
 */
#include "local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include "file_descriptor.h"
#include "utf8.h"

namespace velto::local_files {
namespace {

// Counted in decoded characters, not bytes.
constexpr std::size_t kMaxComponentCharacters = 120;

// Entries must be lower case and without the dot, because has_openable_extension compares them
// with the lowered text after the dot.
constexpr std::array<std::string_view, 25> kOpenableExtensions = {
    "pdf", "doc", "docx", "xls", "xlsx", "csv", "ppt",  "pptx", "odt", "ods", "odp", "rtf", "txt",
    "md",  "json", "png", "jpg", "jpeg", "gif", "webp", "heic", "mp3", "mp4", "mov", "wav"};

bool is_replaced(char32_t c) {
  return c == U'/' || c == U':' || c == U'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The Unicode White_Space property. The C0/C1 members never get here: they were
// already replaced by "_".
bool is_white_space(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || (c >= 0x09 && c <= 0x0D) ||
         c == 0x85;
}

}  // namespace

std::string sanitize_path_component(std::string_view text, std::string_view fallback) {
  std::vector<char32_t> kept;
  kept.reserve(kMaxComponentCharacters);
  // The limit applies before trimming, so leading blanks and dots use up part of the 120.
  for (std::size_t at = 0; at < text.size() && kept.size() < kMaxComponentCharacters;) {
    const utf8::Decoded d = utf8::decode(text, at);
    kept.push_back(is_replaced(d.scalar) ? U'_' : d.scalar);
    at += d.size;
  }

  // White space goes first and dots second, so " .. " shrinks to ".." and then to nothing. Each
  // pass runs once: ". a" becomes " a".
  std::size_t begin = 0, end = kept.size();
  while (begin < end && is_white_space(kept[begin])) ++begin;
  while (end > begin && is_white_space(kept[end - 1])) --end;
  while (begin < end && kept[begin] == U'.') ++begin;
  while (end > begin && kept[end - 1] == U'.') --end;
  if (begin == end) return std::string(fallback);

  std::string out;
  for (std::size_t i = begin; i < end; ++i) utf8::append(out, kept[i]);
  return out;
}

bool has_openable_extension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // Only the last dot counts: "a.pdf.sh" is judged as "sh", and a name ending in a dot has an
  // empty extension, which matches no entry.
  if (dot == std::string_view::npos || !utf8::is_valid(file_name)) return false;
  std::string extension(file_name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view openable : kOpenableExtensions) {
    if (extension == openable) return true;
  }
  return false;
}

std::filesystem::path vault_item_path(const std::filesystem::path& home, std::string_view item_id,
                                      std::string_view name) {
  return home / ".velto" / "vault" / sanitize_path_component(item_id, kItemFolderFallback) /
         sanitize_path_component(name, kFileNameFallback);
}

Result<std::filesystem::path> write_vault_item(const std::filesystem::path& home, std::string_view item_id,
                                               std::string_view name, std::span<const std::uint8_t> bytes) {
  using Written = Result<std::filesystem::path>;
  std::filesystem::path path = vault_item_path(home, item_id, name);
  // The check uses the sanitised name, the one that reaches the disk. With 118 letters before
  // ".pdf", the cut at 120 leaves ".p", which is refused.
  if (!has_openable_extension(path.filename().native())) return Written::fail(std::string(kRefusedFileType));

  std::error_code ec;
  std::filesystem::create_directories(home / ".velto", ec);
  if (ec) return Written::fail(ec.message());

  // Inside ~/.velto each step is opened relative to the one before and never through a
  // symbolic link: a link planted as the vault, an item folder or the file itself would
  // otherwise carry the page's bytes to wherever it points.
  int folder = ::open((home / ".velto").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return Written::fail(file_descriptor::error_text(errno));
  for (const std::filesystem::path& step : {std::filesystem::path("vault"), path.parent_path().filename()}) {
    // EEXIST is normal from the second write on. Whether the existing entry is a real folder is
    // settled by the openat below, which refuses links and plain files.
    if (::mkdirat(folder, step.c_str(), 0777) != 0 && errno != EEXIST) {
      const int error = errno;
      ::close(folder);
      return Written::fail(file_descriptor::error_text(error));
    }
    const int inner = ::openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved before close() can change it; it has meaning only when inner is negative.
    const int error = errno;
    ::close(folder);
    if (inner < 0) return Written::fail(file_descriptor::error_text(error));
    folder = inner;
  }
  // O_TRUNC empties an earlier copy, so a longer old file leaves no tail behind the new bytes.
  const int fd = ::openat(folder, path.filename().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  const int open_error = errno;
  ::close(folder);
  if (fd < 0) return Written::fail(file_descriptor::error_text(open_error));
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // write_and_close owns fd from here on, so the failure path must not close it again.
  if (auto written = file_descriptor::write_and_close(fd, text); !written.ok()) return Written::fail(written.error());
  return path;
}

}  // namespace velto::local_files
