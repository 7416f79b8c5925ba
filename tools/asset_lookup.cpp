// Lookup over a generated asset table; compiled into every table library.
#include "asset_table.h"
#include "asset_table_data.h"
#include "path_hash.h"

namespace velto::assets {

using detail::table;

const Asset* find(std::string_view path) noexcept {
  // With no assets there is no slot to index, and bucket_of's mask would wrap round on a bucket
  // count of zero.
  if (table.asset_count == 0) return nullptr;
  const std::size_t slot = hashing::slot_of(hashing::path_hash(path, table.hash_mode),
                                            {table.multipliers, table.bucket_count}, table.asset_count);
  const Asset& candidate = table.assets[slot];
  // slot_of yields a valid slot even for a path the table lacks, so this comparison alone decides
  // between hit and miss.
  return hashing::same_path(candidate.path, path) ? &candidate : nullptr;
}

std::span<const std::string_view> script_hashes() noexcept {
  return {table.script_hashes, table.script_hash_count};
}

std::span<const Asset> all() noexcept { return {table.assets, table.asset_count}; }

}  // namespace velto::assets
