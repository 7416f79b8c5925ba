/*
 * Turns the chosen theme into GTK's prefer-dark setting and works out which look is in force. The
 * constructor has to read that setting before the first apply(), because apply() overwrites the
 * same property and the system's own value could no longer be read from it.
 */
#include "window_theme.h"

#include "logging.h"

namespace velto {
namespace {

bool prefers_dark(GtkSettings* settings) {
  gboolean dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme_name, nullptr);
  const std::string_view name = theme_name != nullptr ? theme_name : "";
  // A theme can be dark by name alone: "Adwaita-dark" counts as dark even when the prefer-dark
  // flag is off. The view points into theme_name, so both suffixes are tested before the string is
  // freed.
  const bool dark_theme = name.ends_with("-dark") || name.ends_with(":dark");
  g_free(theme_name);
  return dark || dark_theme;
}

}  // namespace

std::optional<Theme> theme_from_name(std::string_view name) {
  if (name == "light") return Theme::light;
  if (name == "dark") return Theme::dark;
  return std::nullopt;
}

std::string_view theme_name(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

WindowTheme::WindowTheme(GtkSettings* settings) : settings_(settings), system_prefers_dark_(false) {
  gboolean dark = FALSE;
  g_object_get(settings_, "gtk-application-prefer-dark-theme", &dark, nullptr);
  system_prefers_dark_ = dark;
}

void WindowTheme::apply(std::optional<Theme> theme) {
  logging::info(logging::kApp,
                "applying window theme: " + std::string(theme ? theme_name(*theme) : std::string_view("system")));
  chosen_ = theme;
  const bool dark = theme ? *theme == Theme::dark : system_prefers_dark_;
  g_object_set(settings_, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

Theme WindowTheme::current() const {
  if (chosen_) return *chosen_;
  return prefers_dark(settings_) ? Theme::dark : Theme::light;
}

}  // namespace velto
