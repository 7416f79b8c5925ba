#pragma once
// A zip archive in memory, as office files (XLSX, DOCX) are: each entry deflated with zlib,
// local headers, the central directory and its end record. No zip64, so entries and the
// whole archive stay under 4 GiB, far above anything the agent writes.

#include <string>
#include <vector>

namespace velto::formats {

struct ZipEntry {
  std::string path;  // inside the archive, "/"-separated, no leading "/"
  std::string bytes;
};

std::string zip_of(const std::vector<ZipEntry>& entries);

}  // namespace velto::formats
