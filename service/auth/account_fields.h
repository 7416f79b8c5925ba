#pragma once
// The rules for what a user types at sign-up and sign-in, shared by the account routes.

#include <string>

namespace velto::auth {

// Trimmed and lower-cased; a 400 reply unless it looks like name@host.tld.
std::string normalized_email(const std::string& raw);
// Trimmed; a 400 reply when blank or longer than `max_chars`.
std::string required_name(const std::string& raw, const char* label, long max_chars);
// A 400 reply unless 8 to 128 characters.
void check_new_password(const std::string& password);

}  // namespace velto::auth
