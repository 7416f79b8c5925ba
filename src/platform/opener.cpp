/*
 * Turns paths into file URIs, hands URIs to GIO's default handlers and reports GLib errors as
 * failed Results. Revealing an item asks the file manager over the session bus first and, if that
 * fails, opens the parent folder by the same route as any other path. Errors returned by the three
 * public functions have been logged once, in failure(). The D-Bus helper returns its errors
 * unlogged, because its caller can still recover.
 */
#include "opener.h"

#include <gio/gio.h>

#include <system_error>

#include "logging.h"

namespace velto::opener {
namespace {

Result<Unit> failure(std::string text) {
  logging::warn(logging::kApp, text);
  return Result<Unit>::fail(std::move(text));
}

// An empty return means failure, with the reason in *error_text. g_filename_to_uri refuses
// relative paths, so callers make the path absolute first.
std::string file_uri(const std::filesystem::path& path, std::string* error_text) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    *error_text = error->message;
    g_error_free(error);
    return {};
  }
  std::string text(uri);
  g_free(uri);
  return text;
}

// Asks the desktop's file manager to show the item selected in its folder.
Result<Unit> show_in_file_manager(const std::string& uri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    // The message belongs to the GError, so it is copied before the error is freed.
    std::string text = error->message;
    g_error_free(error);
    return Result<Unit>::fail(text);
  }
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", uri.c_str());
  constexpr int kTimeoutMs = 5000;
  // "(ass)" is an array of strings followed by one string: the URIs, then an empty startup id.
  // g_variant_new uses up the builder and the call takes the floating tuple, so neither is
  // released here. The caller blocks for up to five seconds.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr,
      &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    std::string text = error->message;
    g_error_free(error);
    return Result<Unit>::fail(text);
  }
  g_variant_unref(reply);
  return Unit{};
}

}  // namespace

Result<Unit> open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string text = "Could not open " + uri + ": " + error->message;
    g_error_free(error);
    return failure(std::move(text));
  }
  return Unit{};
}

Result<Unit> open_path(const std::filesystem::path& path) {
  std::string error_text;
  const std::string uri = file_uri(std::filesystem::absolute(path), &error_text);
  if (uri.empty()) return failure("Could not open " + path.string() + ": " + error_text);
  return open_uri(uri);
}

Result<Unit> reveal_path(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Checked first so that a missing item gets its own message instead of a bus error followed by
  // the wrong folder opening.
  if (error || !std::filesystem::exists(absolute, error)) {
    return failure("Could not find " + path.string() + " to show it in its folder.");
  }
  std::string error_text;
  const std::string uri = file_uri(absolute, &error_text);
  if (uri.empty()) return failure("Could not show " + path.string() + ": " + error_text);

  const Result<Unit> shown = show_in_file_manager(uri);
  if (shown.ok()) return shown;
  // Not every desktop runs a file manager that speaks FileManager1; opening the
  // folder itself is the next best thing.
  logging::debug(logging::kApp, "file manager could not show " + absolute.string() + " (" + shown.error() +
                                    "); opening its folder instead");
  return open_path(absolute.parent_path());
}

}  // namespace velto::opener
