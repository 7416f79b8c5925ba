#pragma once
// Six-digit sign-in codes sent by mail: one live code per address, with the lifetime and the
// number of wrong tries the options allow. Only a keyed digest of the code is stored.

#include <string>

#include "auth/auth_options.h"
#include "crypto/keyed_digest.h"
#include "storage/database.h"

namespace velto::auth {

enum class CodeCheck { kValid, kInvalid, kExpired, kTooManyAttempts };

class OneTimeCodes {
 public:
  OneTimeCodes(storage::Database& db, const AuthOptions& options, const crypto::KeyedDigest& digest)
      : db_(db), options_(options), digest_(digest) {}

  // A new code for the address; an earlier one stops working.
  std::string issue(const std::string& email);
  // A right code is used up; a wrong one counts as a try.
  CodeCheck check(const std::string& email, const std::string& code);

 private:
  storage::Database& db_;
  const AuthOptions& options_;
  const crypto::KeyedDigest& digest_;
};

}  // namespace velto::auth
