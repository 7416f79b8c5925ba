#pragma once
// The tokens that make a download link work on its own. A browser download carries no
// bearer, so the link's token is its whole authorisation: an HS256 JWT under a key derived
// from the service's signing key (never usable as an access token, nor an access token as
// one of these), naming the user, the profile, what it opens and when it stops working.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/signing_key.h"

namespace velto::agent {

// What a link opens: a file the agent made, or an item of the user's Vault.
enum class LinkTarget { kDeliverable, kVaultItem };

struct LinkClaims {
  LinkTarget target = LinkTarget::kDeliverable;
  std::string user_id;
  std::string profile_id;
  std::string id;  // the deliverable's or the Vault item's id
};

enum class LinkCheck { kValid, kInvalid, kExpired };

struct CheckedLink {
  LinkCheck check = LinkCheck::kInvalid;
  LinkClaims claims;  // filled only when valid
};

class DeliverableTokens {
 public:
  explicit DeliverableTokens(const crypto::SigningKey& service_key);

  std::string issue(const LinkClaims& claims, long long now_seconds, long long lifetime_seconds) const;
  // "Expired" is said only of a token this service signed for `target`: anything forged,
  // altered or made for the other kind of link is invalid, whatever its expiry says.
  CheckedLink check(std::string_view token, LinkTarget target, long long now_seconds) const;

 private:
  crypto::SigningKey key_;
};

// The claims in the verified payload of a link token for `target`: invalid unless every one
// is there with its type (a payload this service signed always is), expired once `exp` has
// passed. Never throws, whatever the payload holds.
CheckedLink read_link_claims(const nlohmann::json& payload, LinkTarget target, long long now_seconds);

}  // namespace velto::agent
