#pragma once
// Who the program is. Compiled in; the identifier also names the per-user data
// and log folders.
#include <string_view>

namespace velto::identity {

inline constexpr std::string_view kProductName = "Velto";
inline constexpr std::string_view kVersion = VELTO_VERSION;
inline constexpr std::string_view kIdentifier = "com.velto";
inline constexpr std::string_view kPackageName = "velto-app";
inline constexpr std::string_view kPackageDescription = "Velto cross-platform shell";

// The one window the shell knows.
inline constexpr std::string_view kMainWindowLabel = "main";

// Where the packaged interface is served from.
inline constexpr std::string_view kAppScheme = "velto";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kAppOrigin = "velto://app";

// The interface's development server (`--dev`).
inline constexpr std::string_view kDevServerOrigin = "http://127.0.0.1:1420";

}  // namespace velto::identity
