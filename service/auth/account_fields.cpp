/*
 * Normalises and checks typed account fields, throwing a 400 error with a message for the user
 * when one is not acceptable. Callers must use the returned text, because trimming and
 * lower-casing do not touch their input.
 */
#include "auth/account_fields.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

#include "http/http_error.h"

namespace velto::auth {

namespace {

std::string trimmed(const std::string& text) {
  auto is_space = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), is_space);
  // Searches backwards; base() turns the result into the position just after the last non-space.
  // For blank text `begin` passes `end`, hence the comparison below.
  auto end = std::find_if_not(text.rbegin(), text.rend(), is_space).base();
  return begin < end ? std::string(begin, end) : std::string();
}

// Counts UTF-8 characters and not bytes, so "é" counts as one.
long characters(const std::string& text) { return g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())); }

}  // namespace

std::string normalized_email(const std::string& raw) {
  std::string email = trimmed(raw);
  std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto at = email.find('@');
  const bool shaped = at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
                      email.find_first_of(" \t\r\n") == std::string::npos &&
                      email.find('.', at + 2) != std::string::npos && email.back() != '.';
  if (email.empty()) throw http::bad_request("Email is required.", "INVALID_EMAIL");
  if (!shaped || email.size() > 254) throw http::bad_request("Enter a valid email address.", "INVALID_EMAIL");
  return email;
}

std::string required_name(const std::string& raw, const char* label, long max_chars) {
  std::string name = trimmed(raw);
  if (name.empty()) throw http::bad_request(std::string(label) + " is required.", "INVALID_NAME");
  if (characters(name) > max_chars)
    throw http::bad_request(std::string(label) + " can be at most " + std::to_string(max_chars) + " characters.",
                            "INVALID_NAME");
  return name;
}

void check_new_password(const std::string& password) {
  const long length = characters(password);
  if (length < 8) throw http::bad_request("Password must be at least 8 characters.", "PASSWORD_TOO_SHORT");
  if (length > 128) throw http::bad_request("Password can be at most 128 characters.", "PASSWORD_TOO_LONG");
}

}  // namespace velto::auth
