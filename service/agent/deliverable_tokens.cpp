/*
 * Signs and checks the tokens carried by download links. The constructor derives a separate key,
 * issue signs the claims with it, and check first verifies the signature and then leaves the
 * claims to read_link_claims. Both directions share use_of and id_field_of, so the field names
 * written and read stay in step.
 */
#include "agent/deliverable_tokens.h"

#include <sodium.h>

#include "crypto/jwt.h"

namespace velto::agent {

namespace {

// Part of the key derivation: changing this text changes the key, and links already handed out
// stop verifying.
constexpr std::string_view kKeyPurpose = "velto download links v1";

const char* use_of(LinkTarget target) { return target == LinkTarget::kDeliverable ? "deliverable" : "vault_item"; }
// The client reads a Vault link's item from `item_id`; a deliverable is named by `file_id`.
const char* id_field_of(LinkTarget target) { return target == LinkTarget::kDeliverable ? "file_id" : "item_id"; }

std::optional<std::string> text_field(const nlohmann::json& payload, const char* name) {
  auto it = payload.find(name);
  // The type is tested before get_ref, which throws on anything but a string; an empty string
  // counts as missing.
  if (it == payload.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

DeliverableTokens::DeliverableTokens(const crypto::SigningKey& service_key) {
  // The same service key gives the same derived key each time, so links outlive a restart as long
  // as that key is kept.
  crypto_auth_hmacsha256(key_.bytes.data(), reinterpret_cast<const unsigned char*>(kKeyPurpose.data()),
                         kKeyPurpose.size(), service_key.bytes.data());
}

std::string DeliverableTokens::issue(const LinkClaims& claims, long long now_seconds,
                                     long long lifetime_seconds) const {
  return crypto::sign_jwt({{"sub", claims.user_id},
                           {"profile_id", claims.profile_id},
                           {"use", use_of(claims.target)},
                           {id_field_of(claims.target), claims.id},
                           {"iat", now_seconds},
                           {"exp", now_seconds + lifetime_seconds}},
                          key_);
}

CheckedLink DeliverableTokens::check(std::string_view token, LinkTarget target, long long now_seconds) const {
  // Verified as of the epoch, so the signature (and a positive expiry) decides validity
  // alone; the expiry is compared with now only afterwards.
  auto payload = crypto::verify_jwt(token, key_, 0);
  // An empty CheckedLink reads as kInvalid, its default.
  if (!payload) return {};
  return read_link_claims(*payload, target, now_seconds);
}

CheckedLink read_link_claims(const nlohmann::json& payload, LinkTarget target, long long now_seconds) {
  if (!payload.is_object() || text_field(payload, "use") != use_of(target)) return {};
  auto user = text_field(payload, "sub");
  auto profile = text_field(payload, "profile_id");
  auto id = text_field(payload, id_field_of(target));
  auto exp = payload.find("exp");
  if (!user || !profile || !id || exp == payload.end() || !exp->is_number()) return {};
  // The expiry second itself is already too late: a token issued at 1000 for 600 seconds works at
  // 1599 and is expired at 1600.
  if (exp->get<double>() <= static_cast<double>(now_seconds)) return {LinkCheck::kExpired, {}};
  return {LinkCheck::kValid, {target, *user, *profile, *id}};
}

}  // namespace velto::agent
