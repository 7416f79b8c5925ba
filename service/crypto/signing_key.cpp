#include "crypto/signing_key.h"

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
  return std::runtime_error("The signing key " + file.string() + " " + what);
}

SigningKey read_key(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw key_error(file, std::string("cannot be read: ") + std::strerror(errno));
  struct stat info {};
  ::fstat(fd, &info);
  // Tighten a key that someone made readable by others; the owner stays the only reader.
  if ((info.st_mode & 077) != 0) ::fchmod(fd, 0600);
  char hex[kHexLength + 2] = {};
  ssize_t n = ::read(fd, hex, sizeof hex);
  ::close(fd);
  while (n > 0 && (hex[n - 1] == '\n' || hex[n - 1] == '\r')) --n;
  SigningKey key;
  size_t length = 0;
  if (n != static_cast<ssize_t>(kHexLength) ||
      sodium_hex2bin(key.bytes.data(), key.bytes.size(), hex, kHexLength, nullptr, &length, nullptr) != 0 ||
      length != key.bytes.size())
    throw key_error(file, "is damaged. Move it away and start again to make a new one (signed-in users will have to sign in again).");
  return key;
}

}  // namespace

SigningKey random_signing_key() {
  SigningKey key;
  randombytes_buf(key.bytes.data(), key.bytes.size());
  return key;
}

SigningKey load_or_create_signing_key(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "signing.key";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return read_key(file);
    throw key_error(file, std::string("cannot be created: ") + std::strerror(errno));
  }
  SigningKey key = random_signing_key();
  char hex[kHexLength + 1];
  sodium_bin2hex(hex, sizeof hex, key.bytes.data(), key.bytes.size());
  hex[kHexLength] = '\n';
  bool written = ::write(fd, hex, sizeof hex) == static_cast<ssize_t>(sizeof hex) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(hex, sizeof hex);
  if (!written) {
    std::filesystem::remove(file);
    throw key_error(file, "could not be written.");
  }
  return key;
}

}  // namespace velto::crypto
