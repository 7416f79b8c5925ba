/*
 * Loads a 32-byte key from its hex file, or makes the file when there is none. Creation is tried
 * first and is exclusive, so an existing key is never overwritten; only EEXIST leads on to
 * read_key. Both paths wipe their hex buffer once it has been used.
 */
#include "crypto/key_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace velto::crypto {

namespace {

constexpr std::size_t kHexLength = 64;

std::runtime_error key_error(const std::filesystem::path& file, const std::string& what) {
  return std::runtime_error("The key file " + file.string() + " " + what);
}

KeyBytes read_key(const std::filesystem::path& file, const char* consequence) {
  // O_NOFOLLOW makes the open fail when the file itself is a symbolic link.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw key_error(file, std::string("cannot be read: ") + std::strerror(errno));
  struct stat info {};
  ::fstat(fd, &info);
  // Tighten a key that someone made readable by others; the owner stays the only reader.
  if ((info.st_mode & 077) != 0) ::fchmod(fd, 0600);
  // The two extra bytes leave room for a line ending, and let a file with more than 64 digits show
  // up as too long.
  char hex[kHexLength + 2] = {};
  ssize_t n = ::read(fd, hex, sizeof hex);
  ::close(fd);
  while (n > 0 && (hex[n - 1] == '\n' || hex[n - 1] == '\r')) --n;
  KeyBytes key{};
  size_t length = 0;
  const bool ok = n == static_cast<ssize_t>(kHexLength) &&
                  sodium_hex2bin(key.data(), key.size(), hex, kHexLength, nullptr, &length, nullptr) == 0 &&
                  length == key.size();
  sodium_memzero(hex, sizeof hex);
  if (!ok)
    throw key_error(file, std::string("is damaged. Move it away and start again to make a new one (") + consequence +
                              ").");
  return key;
}

}  // namespace

KeyBytes load_or_create_key_file(const std::filesystem::path& file, const char* consequence) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return read_key(file, consequence);
    throw key_error(file, std::string("cannot be created: ") + std::strerror(errno));
  }
  KeyBytes key{};
  randombytes_buf(key.data(), key.size());
  char hex[kHexLength + 1];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  // Replaces the terminating NUL, so hex is now 65 bytes of file content and no C string.
  hex[kHexLength] = '\n';
  bool written = ::write(fd, hex, sizeof hex) == static_cast<ssize_t>(sizeof hex) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(hex, sizeof hex);
  if (!written) {
    // A partial file left behind would send the next start to read_key, which would report it as
    // damaged.
    std::filesystem::remove(file);
    throw key_error(file, "could not be written.");
  }
  return key;
}

}  // namespace velto::crypto
