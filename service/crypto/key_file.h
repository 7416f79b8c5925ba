#pragma once
// 32-byte secret keys kept as hex in a file of the data folder, readable by the owner only:
// made on first start, read on every later one, never in the source or the binary.

#include <array>
#include <filesystem>

namespace velto::crypto {

using KeyBytes = std::array<unsigned char, 32>;

// Reads `file`, creating it (mode 0600) with random bytes when missing. Throws
// std::runtime_error with a sentence for the user when it cannot be made or is damaged.
// `consequence` says what is lost when the file has to be replaced.
KeyBytes load_or_create_key_file(const std::filesystem::path& file, const char* consequence);

}  // namespace velto::crypto
