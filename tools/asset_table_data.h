#pragma once
// What the generated source of one asset table defines and asset_lookup.cpp reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asset_table.h"
#include "path_hash.h"

namespace velto::assets::detail {

struct TableData {
  hashing::HashMode hash_mode;
  const Asset* assets;  // in slot order: a path's perfect-hash slot is its index
  std::size_t asset_count;
  const std::uint64_t* multipliers;
  std::size_t bucket_count;
  const std::string_view* script_hashes;
  std::size_t script_hash_count;
};

extern const TableData table;

}  // namespace velto::assets::detail
