#include "app/options.h"

#include <glib.h>

#include <charconv>

namespace velto::app {

namespace {

constexpr const char* kUsage =
    "Usage: velto-service [--host IP] [--port N] [--web-port N] [--web-root DIR] [--data DIR] [--dev]\n"
    "  --host IP       address to listen on (default 127.0.0.1)\n"
    "  --port N        service API port (default 8686; 0 picks a free port)\n"
    "  --web-port N    port of the web application (default 8687; 0 picks a free port)\n"
    "  --web-root DIR  the built interface (default web/dist of the source tree)\n"
    "  --data DIR      where the database and signing key live\n"
    "                  (default $XDG_DATA_HOME/com.velto/service)\n"
    "  --dev           add the test mailbox (/dev/mailbox) and fault control (/dev/faults)\n";

bool parse_port(const std::string& text, int& out) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) return false;
  out = value;
  return true;
}

}  // namespace

std::filesystem::path default_data_dir() { return std::filesystem::path(g_get_user_data_dir()) / "com.velto" / "service"; }

ParsedOptions parse_options(const std::vector<std::string>& args, const std::filesystem::path& repo_web_dist) {
  Options options;
  options.data_dir = default_data_dir();
  std::error_code ec;
  if (std::filesystem::is_directory(repo_web_dist, ec)) options.web_root = repo_web_dist;
  auto refuse = [](std::string message) { return ParsedOptions{std::nullopt, message + "\n" + kUsage, true}; };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") return ParsedOptions{std::nullopt, kUsage, false};
    if (flag == "--dev") {
      options.dev = true;
      continue;
    }
    if (flag != "--host" && flag != "--port" && flag != "--web-port" && flag != "--web-root" && flag != "--data")
      return refuse("Unknown option " + flag + ".");
    if (i + 1 >= args.size()) return refuse(flag + " needs a value.");
    const std::string& value = args[++i];
    if (flag == "--host") {
      options.host = value;
    } else if (flag == "--port") {
      if (!parse_port(value, options.port)) return refuse("--port must be a number from 0 to 65535.");
    } else if (flag == "--web-port") {
      if (!parse_port(value, options.web_port)) return refuse("--web-port must be a number from 0 to 65535.");
    } else if (flag == "--web-root") {
      options.web_root = value;
    } else {
      options.data_dir = value;
    }
  }
  return ParsedOptions{options, "", false};
}

}  // namespace velto::app
