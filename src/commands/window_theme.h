#pragma once
// The window's own light or dark look (title bar, scroll bars, and the page's
// prefers-color-scheme), chosen by the interface or left to the system.
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>

namespace velto {

enum class Theme { light, dark };

std::optional<Theme> theme_from_name(std::string_view name);
std::string_view theme_name(Theme theme);

class WindowTheme {
 public:
  // Remembers the system's preference so that "system" can return to it.
  explicit WindowTheme(GtkSettings* settings);

  // nullopt follows the system again.
  void apply(std::optional<Theme> theme);
  Theme current() const;

 private:
  GtkSettings* settings_;
  bool system_prefers_dark_;
  std::optional<Theme> chosen_;
};

}  // namespace velto
