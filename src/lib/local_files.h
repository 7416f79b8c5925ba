#pragma once
// Vault items opened "in app" are written to ~/.velto/vault/<item folder>/<file name>
// before the desktop opens them. Both components come from the page, so they are
// cleaned here into single, harmless path components: nothing the page sends can
// reach outside the vault folder.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace velto::local_files {

inline constexpr std::string_view kRefusedFileType =
    "This file type can't be opened from Velto. Download it and open it yourself.";
inline constexpr std::string_view kItemFolderFallback = "item";
inline constexpr std::string_view kFileNameFallback = "attachment";

// One path component from free text: the first 120 characters, with path separators,
// ":", NUL and control characters turned into "_", outer white space trimmed and
// outer dots removed (so "." and ".." cannot survive); fallback when nothing is left.
// Bytes that are not UTF-8 each count as one U+FFFD character.
std::string sanitize_path_component(std::string_view text, std::string_view fallback);

// Whether the file name's extension (after its last ".", compared in lower case)
// is one of the document, image and media types we let the desktop open.
// Executables and scripts are not on the list.
bool has_openable_extension(std::string_view file_name);

// home/.velto/vault/<sanitised item id>/<sanitised name>
std::filesystem::path vault_item_path(const std::filesystem::path& home, std::string_view item_id,
                                      std::string_view name);

// Writes bytes to the vault item's path, replacing an earlier copy, and returns the
// path. A refused file type is reported before anything touches the disk; folders are
// created 0777 and the file 0666, both narrowed by the umask. A symbolic link in place of
// the vault folder, the item folder or the file is refused, never followed.
Result<std::filesystem::path> write_vault_item(const std::filesystem::path& home, std::string_view item_id,
                                               std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace velto::local_files
