#pragma once
// Registered passkeys: the credential id the authenticator chose, its P-256 public key, the
// relying party it was made for and the signature counter last seen.

#include <nlohmann/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::auth {

struct Passkey {
  std::string id;
  std::string user_id;
  std::string credential_id;  // base64url
  std::string public_x;       // 32 raw bytes
  std::string public_y;       // 32 raw bytes
  std::int64_t sign_count = 0;
  std::string rp_id;
  std::string name;
  std::int64_t created_at = 0;
};

// The passkey as the sign-in API shows it (never the key).
nlohmann::json passkey_json(const Passkey& passkey);

class PasskeyStore {
 public:
  explicit PasskeyStore(storage::Database& db) : db_(db) {}

  // Nothing when that credential is registered already.
  std::optional<Passkey> add(Passkey passkey);
  std::optional<Passkey> find_by_credential(const std::string& credential_id);
  std::vector<Passkey> list(const std::string& user_id);
  bool has_any(const std::string& user_id);
  // False when the counter moved backwards meanwhile (two assertions racing).
  bool advance_counter(const std::string& id, std::int64_t sign_count);
  bool remove(const std::string& user_id, const std::string& id);

 private:
  storage::Database& db_;
};

}  // namespace velto::auth
