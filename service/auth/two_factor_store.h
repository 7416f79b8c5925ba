#pragma once
// An account's authenticator key (sealed, since it must be read back to check codes), whether
// two-factor is on yet, the last time step used (so a code works once), and the backup codes
// (digests only: they only need checking).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/secret_box.h"
#include "storage/database.h"

namespace velto::auth {

struct TwoFactor {
  std::string secret;  // raw key bytes, opened
  bool enabled = false;
  std::int64_t last_step = 0;
};

class TwoFactorStore {
 public:
  TwoFactorStore(storage::Database& db, const crypto::SecretBox& box) : db_(db), box_(box) {}

  // A new key and backup codes, replacing any earlier ones; off until `enable`.
  void start(const std::string& user_id, const std::string& secret, const std::vector<std::string>& backup_codes);
  std::optional<TwoFactor> find(const std::string& user_id);
  bool is_enabled(const std::string& user_id);
  void enable(const std::string& user_id);
  // Records the step of an accepted code; false when that step (or a later one) was used already.
  bool use_step(const std::string& user_id, std::int64_t step);
  // Removes the code when it is one of the account's; a used code never works again.
  bool use_backup_code(const std::string& user_id, const std::string& code);
  void remove(const std::string& user_id);

 private:
  storage::Database& db_;
  const crypto::SecretBox& box_;
};

}  // namespace velto::auth
