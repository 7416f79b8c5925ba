/*
 * Turns the command line into an Options value, or into a text to print when the program should
 * stop. parse_options fills in the defaults first, lets the environment switch one of them on, and
 * then walks the arguments from left to right, so a flag overrides what was set before it. Limit,
 * agent, workflow and vault flags are each recognised by their own helper, and the rest are
 * matched by name here. The first argument that cannot be used ends the parse. Settings that
 * depend on --dev are settled after the last argument.
 */
#include "app/options.h"

#include <glib.h>

#include <charconv>

namespace velto::app {

namespace {

// Printed after the reason when flags are refused. --help appends the vault, agent and workflow
// usage to it, so flags of those groups are described in their own texts and not here.
constexpr const char* kUsage =
    "Usage: velto-service [--host IP] [--port N] [--web-port N] [--web-root DIR] [--data DIR] [--dev]\n"
    "  --host IP       address to listen on (default 127.0.0.1)\n"
    "  --port N        service API port (default 8686; 0 picks a free port)\n"
    "  --web-port N    port of the web application (default 8687; 0 picks a free port)\n"
    "  --web-root DIR  the built interface (default web/dist of the source tree)\n"
    "  --data DIR      where the database and signing key live\n"
    "                  (default $XDG_DATA_HOME/com.velto/service)\n"
    "  --dev           add the test mailbox (/dev/mailbox), fault control (/dev/faults) and\n"
    "                  the stand-in Google/Apple sign-in page; mail is printed in the log\n"
    "Mail (codes, verification and reset links):\n"
    "  --smtp URL         send it through this server: smtp://[user:password@]host[:port]\n"
    "                     (STARTTLS when offered) or smtps://...\n"
    "  --mail-from TEXT   its sender (default \"Velto <velto@localhost>\")\n"
    "  --print-mail       print it in the log, codes and links included (what make run uses)\n"
    "Sign-in limits (tests shorten them):\n"
    "  --otp-ttl-seconds N                lifetime of a mailed code (300)\n"
    "  --otp-max-attempts N               wrong tries per code (3)\n"
    "  --code-sends-per-window N          codes mailed to one address per window (5)\n"
    "  --password-failures-per-window N   wrong passwords and codes per address per window (10)\n"
    "  --link-mails-per-window N          sign-ups, verification and reset mails per address (5)\n"
    "  --client-sends-per-window N        sign-ups and mails of each kind per client address (30)\n"
    "  --rate-window-seconds N            window of these limits (900)\n"
    "  --confirm-window-seconds N         how long a confirmation stays fresh (600)\n"
    "  --require-second-factor            ask password users to add a second factor\n"
    "                                     (also VELTO_REQUIRE_2FA=1)\n";

// Accepts a decimal number from 0 to 65535 that fills the whole text. from_chars skips no spaces
// and takes no plus sign, so "", " 80" and "+80" fail, and "80x" fails because the end pointer
// stops at the x. On failure `out` keeps its old value.
bool parse_port(const std::string& text, int& out) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) return false;
  out = value;
  return true;
}

// Same strict reading as parse_port, for 1 to 100000000. The upper bound matters to apply_limit:
// the value fits an int, so its casts lose nothing, and a value in seconds times 1000 is at most
// 100000000000, which fits a long long.
bool parse_count(const std::string& text, long long& out) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100000000) return false;
  out = value;
  return true;
}

// Flags that take a positive whole number, and where each one goes.
bool apply_limit(const std::string& flag, long long value, auth::AuthOptions& auth) {
  // Flags given in seconds are stored in milliseconds, so 300 becomes 300000; the counts are
  // stored as they are.
  if (flag == "--otp-ttl-seconds") auth.code_lifetime_ms = value * 1000;
  else if (flag == "--otp-max-attempts") auth.code_max_attempts = static_cast<int>(value);
  else if (flag == "--code-sends-per-window") auth.code_sends_per_window = static_cast<int>(value);
  else if (flag == "--password-failures-per-window") auth.password_failures_per_window = static_cast<int>(value);
  else if (flag == "--link-mails-per-window") auth.link_mails_per_window = static_cast<int>(value);
  else if (flag == "--client-sends-per-window") auth.client_sends_per_window = static_cast<int>(value);
  else if (flag == "--rate-window-seconds") auth.rate_window_ms = value * 1000;
  else if (flag == "--confirm-window-seconds") auth.confirmation_window_ms = value * 1000;
  else return false;
  // Reached when one of the branches above has stored the value; an unknown name has already
  // returned false and left `auth` unchanged.
  return true;
}

// Tries the flag on a throwaway AuthOptions and reports whether it was taken. The names therefore
// stand in one place: a limit added to apply_limit is recognised here too.
bool is_limit_flag(const std::string& flag) {
  auth::AuthOptions scratch;
  return apply_limit(flag, 1, scratch);
}

}  // namespace

// GLib follows XDG_DATA_HOME and falls back to .local/share in the home folder. This computes the
// path and creates nothing.
std::filesystem::path default_data_dir() { return std::filesystem::path(g_get_user_data_dir()) / "com.velto" / "service"; }

// Returns either filled options with failed false, or no options and a message. An empty argument
// list is valid and gives the defaults.
ParsedOptions parse_options(const std::vector<std::string>& args, const std::filesystem::path& repo_web_dist) {
  Options options;
  options.data_dir = default_data_dir();
  std::error_code ec;
  // The error_code form answers false for a missing or unreadable path where the other form could
  // throw. web_root then stays empty unless --web-root sets it.
  if (std::filesystem::is_directory(repo_web_dist, ec)) options.web_root = repo_web_dist;
  // The value has to be exactly "1"; "true" or "yes" changes nothing. Since the flag below also
  // just sets true, the environment and the command line can each turn this on and neither can
  // turn it off.
  if (const char* require = g_getenv("VELTO_REQUIRE_2FA"); require && std::string(require) == "1")
    options.auth.require_second_factor = true;
  auto refuse = [](std::string message) { return ParsedOptions{std::nullopt, message + "\n" + kUsage, true}; };

  // A flag that takes a value reads it with ++i, so the loop's own ++i then lands on the next flag
  // and not on the value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Help is a stop without failure, hence failed is false. It takes effect when the loop reaches
    // it: "--port x --help" is still refused for the port.
    if (flag == "--help" || flag == "-h")
      return ParsedOptions{std::nullopt, std::string(kUsage) + vault::kVaultFlagsUsage + agent::kAgentFlagsUsage +
                                              workflows::kWorkflowFlagsUsage,
                          false};
    if (flag == "--dev") {
      options.dev = true;
      continue;
    }
    if (flag == "--require-second-factor") {
      options.auth.require_second_factor = true;
      continue;
    }
    if (flag == "--print-mail") {
      options.mail.print = true;
      continue;
    }
    if (is_limit_flag(flag)) {
      long long value = 0;
      // The bounds test comes first, so args[++i] is not evaluated when the flag is the last
      // argument. A missing value and a bad one get the same message.
      if (i + 1 >= args.size() || !parse_count(args[++i], value))
        return refuse(flag + " needs a whole number of at least 1.");
      apply_limit(flag, value, options.auth);
      continue;
    }
    if (agent::is_agent_flag(flag)) {
      if (i + 1 >= args.size()) return refuse(flag + " needs a value.");
      std::string reason;
      // The outcome is read from `reason` alone: empty means the value was taken.
      agent::apply_agent_flag(flag, args[++i], options.agent, reason);
      if (!reason.empty()) return refuse(reason);
      continue;
    }
    // The prefix claims the whole group before the name is known. A false result below means the
    // name is unknown, while a filled `reason` means the name is known and the value is not
    // acceptable.
    if (flag.rfind("--workflow-", 0) == 0) {
      if (i + 1 >= args.size()) return refuse(flag + " needs a value.");
      std::string reason;
      if (!workflows::apply_workflow_flag(flag, args[++i], options.workflows, reason))
        return refuse("Unknown option " + flag + ".");
      if (!reason.empty()) return refuse(reason);
      continue;
    }
    if (vault::is_vault_flag(flag)) {
      if (i + 1 >= args.size()) return refuse(flag + " needs a value.");
      if (auto reason = vault::apply_vault_flag(flag, args[++i], options.vault)) return refuse(*reason);
      continue;
    }
    // Names are checked before the value is looked for, so an unknown flag at the end is called
    // unknown and not short of a value. A new flag handled in the chain below must be listed here
    // as well, since the last branch takes whatever is left as --data.
    if (flag != "--host" && flag != "--port" && flag != "--web-port" && flag != "--web-root" && flag != "--data" &&
        flag != "--smtp" && flag != "--mail-from")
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
    } else if (flag == "--smtp") {
      // rfind with position 0 tests for a prefix. The match is case-sensitive, and the rest of the
      // URL is not examined here.
      if (value.rfind("smtp://", 0) != 0 && value.rfind("smtps://", 0) != 0)
        return refuse("--smtp must be an smtp:// or smtps:// address.");
      options.mail.smtp_url = value;
    } else if (flag == "--mail-from") {
      // A line break in the sender could end its mail header and begin another, so both CR and LF
      // are refused.
      if (value.find_first_of("\r\n") != std::string::npos || value.find('@') == std::string::npos)
        return refuse("--mail-from must be an address, like \"Velto <velto@example.com>\".");
      options.mail.from = value;
    } else {
      options.data_dir = value;
    }
  }
  if (!options.dev) options.vault.finalize_delay_ms = 0;  // a test hook, never in normal use
  // Copied after the loop, like the step above, so that --dev has the same effect wherever it
  // stands among the arguments.
  options.mail.dev = options.dev;
  return ParsedOptions{options, "", false};
}

}  // namespace velto::app
