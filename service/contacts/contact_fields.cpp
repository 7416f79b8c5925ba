/*
 * Reads and tidies contact text from request bodies, answering bad input with a 400. Single fields
 * pass through limited_text, on which email_field builds, while alias_list applies the same
 * trimming and character count to each entry of a list.
 */
#include "contacts/contact_fields.h"

#include <glib.h>

#include "http/http_error.h"
#include "http/trimmed.h"

namespace velto::contacts {

namespace {

constexpr long kEmailMax = 320;
// The messages in alias_list spell out 120 and 20, so they have to change together with these two
// limits.
constexpr long kAliasMax = 120;
constexpr std::size_t kAliasesMax = 20;

// Counts code points, not bytes: 120 Cyrillic letters take 240 bytes and still fit a limit of 120.
long characters(const std::string& text) { return g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())); }

}  // namespace

std::optional<std::string> limited_text(const http::JsonBody& body, const char* field, const char* label,
                                        long max_chars) {
  const std::optional<std::string> value = body.optional_string(field, label);
  if (!value) return std::nullopt;
  // Trimming before counting keeps outer spaces out of the limit. A blank field comes back as
  // empty text, which callers can tell from an absent one.
  std::string text = http::trimmed(*value);
  if (characters(text) > max_chars)
    throw http::bad_request(std::string(label) + " can be at most " + std::to_string(max_chars) + " characters.");
  return text;
}

std::string email_field(const http::JsonBody& body, const char* field) {
  const std::string email = limited_text(body, field, "The email address", kEmailMax).value_or("");
  if (email.find('@') == std::string::npos) throw http::bad_request("Enter a valid email address.");
  // Addresses are kept and compared in lower case, as accounts keep theirs.
  gchar* lower = g_ascii_strdown(email.c_str(), static_cast<gssize>(email.size()));
  std::string out(lower);
  g_free(lower);
  return out;
}

nlohmann::json alias_list(const nlohmann::json& value) {
  // Blank entries count here although they are dropped below, so 21 entries with one blank are
  // refused.
  if (!value.is_array() || value.size() > kAliasesMax)
    throw http::bad_request("Also known as must be a list of at most 20 names.");
  nlohmann::json out = nlohmann::json::array();
  for (const nlohmann::json& entry : value) {
    if (!entry.is_string()) throw http::bad_request("Each name in Also known as must be text.");
    const std::string alias = http::trimmed(entry.get<std::string>());
    if (characters(alias) > kAliasMax) throw http::bad_request("Each name in Also known as can be at most 120 characters.");
    if (!alias.empty()) out.push_back(alias);
  }
  return out;
}

}  // namespace velto::contacts
