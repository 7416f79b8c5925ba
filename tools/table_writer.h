#pragma once
// Writes a packed table as three files the compiler handles quickly:
//   <name>.bin  the compressed bytes of every file, back to back;
//   <name>.S    an assembler file that includes the .bin as read-only data (.incbin);
//   <name>.cpp  the table itself: paths, offsets into the data, sizes, content types,
//               bucket multipliers and policy hashes.
#include <filesystem>
#include <string>

#include "packed_table.h"

namespace velto::assets {

struct TableFiles {
  std::filesystem::path blob, assembly, source;
};

TableFiles table_files(const std::filesystem::path& out_dir, const std::string& name);

void write_table(const PackedTable& table, const TableFiles& files, const std::string& name);

}  // namespace velto::assets
