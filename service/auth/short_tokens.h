#pragma once
// Short-lived tokens that each stand for one step in progress: a pending second factor, a
// trusted device, a passkey challenge, a provider sign-in under way, a native sign-in code.
// The holder gets the token; the database keeps only its digest, what it is for, whose it is,
// a small payload and how often it was tried.

#include <cstdint>
#include <optional>
#include <string>

#include "storage/database.h"

namespace velto::auth {

namespace token_kind {
inline constexpr const char* kPendingSecondFactor = "pending-second-factor";
inline constexpr const char* kTrustedDevice = "trusted-device";
inline constexpr const char* kPasskeyChallenge = "passkey-challenge";
inline constexpr const char* kProviderFlow = "provider-flow";
inline constexpr const char* kNativeCode = "native-code";
}  // namespace token_kind

struct HeldToken {
  std::optional<std::string> user_id;
  std::string payload;
};

class ShortTokens {
 public:
  explicit ShortTokens(storage::Database& db) : db_(db) {}

  // A new random token.
  std::string issue(const char* kind, const std::optional<std::string>& user_id, const std::string& payload,
                    std::int64_t lifetime_ms);
  // Stores a token the caller made (a passkey challenge it sends out itself).
  void hold(const std::string& token, const char* kind, const std::optional<std::string>& user_id,
            const std::string& payload, std::int64_t lifetime_ms);
  // A live token of this kind; nothing when unknown or expired.
  std::optional<HeldToken> find(const char* kind, const std::string& token);
  // The same, removing the token whatever its state, so it works at most once.
  std::optional<HeldToken> take(const char* kind, const std::string& token);
  // Counts a wrong answer against the token; returns the new count.
  int count_attempt(const char* kind, const std::string& token);
  void remove(const char* kind, const std::string& token);
  void remove_all_for_user(const char* kind, const std::string& user_id);

 private:
  storage::Database& db_;
};

}  // namespace velto::auth
