/*
 * Builds two strings in one pass over the entries: the archive, which takes a local header, path
 * and deflated data for each entry, and the directory, which takes a matching record pointing back
 * at that header. The directory goes after the last entry, and the end record then says where it
 * starts and how long it is. A zlib failure leaves as an exception, so no partial archive is
 * returned.
 */
#include "formats/zip_archive.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace velto::formats {

namespace {

constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate
// 1980-01-01 00:00 in DOS time, so the same entries always give the same archive.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

// Zip numbers are little-endian: 0x0403 goes out as 03 04.
void put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xffff));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

// Raw deflate (no zlib header), as a zip entry holds it.
std::string deflated(const std::string& bytes) {
  z_stream stream{};
  // The negative window size is what makes zlib leave out its header and trailer.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate could not start");
  // The bound covers the worst case for these settings, so one deflate call with Z_FINISH has room
  // to end the stream and no loop is needed.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // Freed before the result is checked, so the throw below does not leak zlib's state.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

// The fields a local header and its central directory record share.
void put_entry_facts(std::string& out, std::uint32_t crc, std::size_t packed, const ZipEntry& entry) {
  put16(out, kVersion);
  put16(out, 0);  // flags
  put16(out, kDeflated);
  put16(out, 0);  // time
  put16(out, kDosDate);
  put32(out, crc);
  put32(out, static_cast<std::uint32_t>(packed));
  put32(out, static_cast<std::uint32_t>(entry.bytes.size()));
  put16(out, static_cast<std::uint16_t>(entry.path.size()));
  put16(out, 0);  // extra field length
}

}  // namespace

std::string zip_of(const std::vector<ZipEntry>& entries) {
  std::string archive;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    const std::string packed = deflated(entry.bytes);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uInt>(entry.bytes.size())));
    // Taken before the header is appended, so it points at the signature. After a first entry with
    // a 5-byte path and 20 packed bytes, the second starts at 30 + 5 + 20 = 55.
    const auto offset = static_cast<std::uint32_t>(archive.size());

    put32(archive, 0x04034b50);
    put_entry_facts(archive, crc, packed.size(), entry);
    archive += entry.path;
    archive += packed;

    put32(directory, 0x02014b50);
    put16(directory, kVersion);  // made by
    put_entry_facts(directory, crc, packed.size(), entry);
    put16(directory, 0);  // comment length
    put16(directory, 0);  // disk number
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.path;
  }
  const auto directory_at = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);  // this disk
  put16(archive, 0);  // disk with the directory
  // The count is written twice, for this disk and for the whole archive, which are the same here.
  // With no entries the result is just this 22-byte record.
  put16(archive, static_cast<std::uint16_t>(entries.size()));
  put16(archive, static_cast<std::uint16_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directory_at);
  put16(archive, 0);  // comment length
  return archive;
}

}  // namespace velto::formats
