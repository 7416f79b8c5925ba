/*
 * Stores each chunk of an upload as a file named by its index, in a folder named by its session,
 * and joins the chunks into one file with its SHA-256. The folder itself is the record of what has
 * arrived: write adds to it, and received and assemble read it. No method takes a lock, so callers
 * must keep writes and removals away from a session that is being assembled.
 */
#include "vault/upload_chunks.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

#include "crypto/ulid.h"
#include "vault/item_payloads.h"

namespace velto::vault {

namespace {

constexpr std::size_t kCopyBuffer = 256 * 1024;

std::string hex(const unsigned char* bytes, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    // High half first, so the byte 0x2f becomes "2f".
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

}  // namespace

UploadChunks::UploadChunks(const std::filesystem::path& data_dir) : dir_(data_dir / "vault" / "uploads") {
  std::filesystem::create_directories(dir_);
}

std::filesystem::path UploadChunks::folder_of(const std::string& session_id) const {
  // The id becomes part of a path, so anything but a ULID is refused; a name like ".." would lead
  // out of the uploads folder.
  if (!crypto::is_ulid(session_id)) throw std::runtime_error("not a session id: " + session_id);
  return dir_ / session_id;
}

void UploadChunks::write(const std::string& session_id, std::int64_t index, std::string_view bytes) const {
  const auto folder = folder_of(session_id);
  std::filesystem::create_directories(folder);
  // The name is the plain decimal index, which received and assemble use to find the chunk.
  write_file_atomically(folder / std::to_string(index), bytes);
}

std::vector<std::int64_t> UploadChunks::received(const std::string& session_id, std::int64_t total) const {
  std::vector<std::int64_t> out;
  std::error_code ec;
  // With an error code, a missing folder gives an empty loop instead of an exception; a session
  // has no folder until its first chunk.
  for (const auto& entry : std::filesystem::directory_iterator(folder_of(session_id), ec)) {
    const std::string name = entry.path().filename().string();
    std::int64_t index = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name must be a number, so "12" counts but "12.tmp" does not, as parsing stops at
    // the dot.
    if (error == std::errc() && end == name.data() + name.size() && index >= 0 && index < total) out.push_back(index);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void UploadChunks::remove_all(const std::string& session_id) const {
  std::error_code ec;
  std::filesystem::remove_all(folder_of(session_id), ec);
}

AssembledFile UploadChunks::assemble(const std::string& session_id, std::int64_t total,
                                     const std::filesystem::path& target) const {
  const auto folder = folder_of(session_id);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + target.string());
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::vector<char> buffer(kCopyBuffer);
  AssembledFile result;
  for (std::int64_t index = 0; index < total; ++index) {
    std::ifstream in(folder / std::to_string(index), std::ios::binary);
    if (!in) throw std::runtime_error("chunk " + std::to_string(index) + " of " + session_id + " is missing");
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last read of a chunk usually comes up short and puts the stream in a failed state, so
      // the byte count decides what is used. A 300 KiB chunk gives 262144 bytes, then 45056.
      const std::streamsize got = in.gcount();
      if (got <= 0) break;
      crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(got));
      out.write(buffer.data(), got);
      result.size += got;
    }
  }
  out.flush();
  // A write error stays set on the stream, so this one test after the flush covers the earlier
  // writes too.
  if (!out) throw std::runtime_error("cannot write " + target.string());
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  result.sha256_hex = hex(digest, sizeof digest);
  return result;
}

// Whatever is not named in the set is deleted, so it must hold every session still in use; an
// empty set clears the folder.
void UploadChunks::remove_orphans(const std::set<std::string>& live_sessions) const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    if (!live_sessions.count(entry.path().filename().string())) std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace velto::vault
