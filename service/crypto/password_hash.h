#pragma once
// Argon2id password hashes in libsodium's self-describing string form.

#include <string>
#include <string_view>

namespace velto::crypto {

std::string hash_password(std::string_view password);
bool password_matches(const std::string& stored_hash, std::string_view password);

}  // namespace velto::crypto
