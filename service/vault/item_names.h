#pragma once
// Names users give to items and folders. They are shown and stored, never used as paths,
// but a name that looks like a path ("a/b", "..") or hides control bytes is refused so it
// cannot mislead anyone who later saves the file under its name. Text-direction controls,
// which make a name read other than it is stored, are dropped.

#include <string>

namespace velto::vault {

inline constexpr std::size_t kMaxNameBytes = 255;

// The trimmed name without direction controls, or a 400 naming `label` ("File name",
// "Folder name") and what is wrong.
std::string checked_name(const std::string& raw, const std::string& label);

}  // namespace velto::vault
