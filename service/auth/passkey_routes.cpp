/*
 * Runs the two WebAuthn ceremonies, registration and authentication, and lets users list and
 * delete their passkeys. Each ceremony takes two requests: an options call stores a random
 * challenge, and a verify call uses it up while checking the browser's reply. Registration saves
 * the public key, counter and relying party that later authentications are checked against. A
 * verified authentication either confirms the session already on the request or starts a new one.
 */
#include "auth/passkey_routes.h"

#include <sodium.h>

#include "auth/account_fields.h"
#include "auth/confirmation.h"
#include "auth/session_lookup.h"
#include "auth/short_tokens.h"
#include "auth/sign_in_reply.h"
#include "auth/webauthn.h"
#include "crypto/base64url.h"
#include "crypto/p256_signature.h"
#include "crypto/sha256.h"
#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

// Used both as the timeout told to the browser and as the lifetime of the stored challenge, so the
// two stay in step.
constexpr std::int64_t kCeremonyTimeoutMs = 5 * 60 * 1000;
// These words begin the stored challenge payload, which stops a challenge issued for one ceremony
// from completing the other.
constexpr const char* kRegister = "register";
constexpr const char* kAuthenticate = "authenticate";

http::HttpError refused(int status, const std::string& message) { return http::HttpError(status, "INVALID_PASSKEY", message); }

// The relying party comes from the Origin header, with a missing header looked up as an empty
// string. Both options handlers use it, so the ids they send match the origin the verify step will
// see.
std::string caller_rp_id(const http::Request& request) {
  auto rp_id = webauthn::rp_id_for_origin(request.header("origin").value_or(""));
  if (!rp_id) throw http::HttpError(400, "ORIGIN_NOT_ALLOWED", "Passkeys can only be used from the Velto app.");
  return *rp_id;
}

// A fresh challenge, remembered with its purpose and relying party (and, for registration,
// the account) until it is answered once.
std::string new_challenge(app::ServiceContext& ctx, const char* purpose, const std::string& rp_id,
                          const std::optional<std::string>& user_id) {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  // The encoded text is itself the token's key: the browser repeats it in clientDataJSON, and
  // check_client_data looks it up from there.
  const std::string challenge = crypto::base64url_encode(std::string_view(reinterpret_cast<char*>(bytes), sizeof bytes));
  ctx.short_tokens.hold(challenge, token_kind::kPasskeyChallenge, user_id, std::string(purpose) + " " + rp_id,
                        kCeremonyTimeoutMs);
  return challenge;
}

// Missing, non-string and undecodable fields all end in a 400, so callers can use the returned
// bytes directly.
std::string decoded_field(const nlohmann::json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || !it->is_string()) throw refused(400, "The passkey reply is incomplete.");
  auto bytes = crypto::base64url_decode(it->get<std::string>());
  if (!bytes) throw refused(400, "The passkey reply is not readable.");
  return *bytes;
}

// What remains once the shared checks pass. `challenge` still carries the account it was issued
// for, which registration compares with the signed-in user.
struct CheckedClientData {
  webauthn::ClientData data;
  std::string rp_id;
  HeldToken challenge;
};

// The checks both ceremonies share: the ceremony type, a challenge issued here for this
// purpose (used up now), and an origin that may use passkeys here.
CheckedClientData check_client_data(app::ServiceContext& ctx, const std::string& json, const char* type,
                                    const char* purpose) {
  auto data = webauthn::parse_client_data(json);
  if (!data || data->type != type) throw refused(400, "The passkey reply is not readable.");
  // Taken before the origin and payload are judged, so a reply that fails those checks uses up its
  // challenge too and the client must ask for new options. A reply of the wrong type is refused
  // earlier and does not get this far.
  auto challenge = ctx.short_tokens.take(token_kind::kPasskeyChallenge, data->challenge);
  auto rp_id = webauthn::rp_id_for_origin(data->origin);
  // One comparison covers both purpose and site: a payload of "register example.com" matches
  // neither "authenticate example.com" nor "register other.example".
  if (!challenge || !rp_id || challenge->payload != std::string(purpose) + " " + *rp_id)
    throw refused(400, "That passkey request expired. Try again.");
  return {*data, *rp_id, *challenge};
}

http::Response register_options(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  const std::string rp_id = caller_rp_id(request);
  // Lists the passkeys the account already has, so an authenticator holding one of them can
  // decline to make a second.
  nlohmann::json exclude = nlohmann::json::array();
  for (const Passkey& passkey : ctx.passkeys.list(who.user.id))
    exclude.push_back({{"id", passkey.credential_id}, {"type", "public-key"}});
  // Algorithm -7 is ES256, the one kind of signature verify_authentication can check, so offering
  // another here would need support there as well. The user id is sent base64url-encoded and comes
  // back as the userHandle, which is decoded and compared at sign-in.
  return http::Response::json(
      {{"challenge", new_challenge(ctx, kRegister, rp_id, who.user.id)},
       {"rp", {{"id", rp_id}, {"name", "Velto"}}},
       {"user", {{"id", crypto::base64url_encode(who.user.id)}, {"name", who.user.email}, {"displayName", who.user.name}}},
       {"pubKeyCredParams", nlohmann::json::array({{{"type", "public-key"}, {"alg", -7}}})},
       {"timeout", kCeremonyTimeoutMs},
       {"attestation", "none"},
       {"excludeCredentials", exclude},
       {"authenticatorSelection", {{"residentKey", "preferred"}, {"userVerification", "preferred"}}}});
}

// Trust builds in steps: the client data proves a live challenge, the challenge must belong to
// this user, and the authenticator data must name the same site and credential. Nothing is stored
// until all of that holds.
http::Response verify_registration(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  http::JsonBody body(request);
  const nlohmann::json& credential = body.raw("response");
  if (!credential.is_object() || !credential.contains("response") || !credential["response"].is_object())
    throw refused(400, "The passkey reply is incomplete.");
  const nlohmann::json& response = credential["response"];

  const CheckedClientData client =
      check_client_data(ctx, decoded_field(response, "clientDataJSON"), "webauthn.create", kRegister);
  // Covers a session that changed accounts between the two requests. A challenge held without an
  // account fails too, since an empty optional does not equal any id.
  if (client.challenge.user_id != who.user.id) throw refused(400, "That passkey request expired. Try again.");
  auto auth_data_bytes = webauthn::none_attestation_auth_data(decoded_field(response, "attestationObject"));
  if (!auth_data_bytes) throw refused(400, "This passkey's attestation is not supported.");
  auto auth_data = webauthn::parse_authenticator_data(*auth_data_bytes);
  if (!auth_data || !auth_data->credential) throw refused(400, "This passkey uses a key type Velto does not support.");
  // The relying party is checked from two sides: the browser reported the origin, while this hash
  // was written by the authenticator.
  if (auth_data->rp_id_hash != crypto::sha256(client.rp_id)) throw refused(400, "This passkey was made for another site.");
  if (!(auth_data->flags & webauthn::kFlagUserPresent)) throw refused(400, "The passkey did not confirm you were there.");
  // Compares decoded bytes, so the id in the outer reply must be the very credential inside the
  // attested data.
  if (decoded_field(credential, "id") != auth_data->credential->id) throw refused(400, "The passkey reply does not match.");

  std::string name = "Passkey";
  if (auto given = body.optional_string("name", "Name"); given && !given->empty()) name = required_name(*given, "Name", 80);
  Passkey passkey;
  passkey.user_id = who.user.id;
  // Encoded again from the raw bytes rather than copied from the request, giving the same spelling
  // that verify_authentication builds for its lookup.
  passkey.credential_id = crypto::base64url_encode(auth_data->credential->id);
  passkey.public_x = auth_data->credential->x;
  passkey.public_y = auth_data->credential->y;
  // The starting value that advance_counter compares later sign-ins against.
  passkey.sign_count = auth_data->sign_count;
  passkey.rp_id = client.rp_id;
  passkey.name = name;
  auto added = ctx.passkeys.add(passkey);
  if (!added) throw http::HttpError(409, "PASSKEY_EXISTS", "This passkey is already registered.");
  return http::Response::json(passkey_json(*added));
}

http::Response authenticate_options(app::ServiceContext& ctx, http::Request& request) {
  const std::string rp_id = caller_rp_id(request);
  // Stays empty when nobody is signed in, or when the account has no passkey for this relying
  // party; the browser then offers discoverable passkeys.
  nlohmann::json allow = nlohmann::json::array();
  // Signed in (confirming): offer that account's passkeys; otherwise any discoverable one.
  if (auto who = find_signed_in(request, ctx.sessions, ctx.users))
    for (const Passkey& passkey : ctx.passkeys.list(who->user.id))
      if (passkey.rp_id == rp_id) allow.push_back({{"id", passkey.credential_id}, {"type", "public-key"}});
  // The challenge is held without an account because the user may still be unknown; the passkey
  // that answers decides who it is.
  return http::Response::json({{"challenge", new_challenge(ctx, kAuthenticate, rp_id, std::nullopt)},
                               {"rpId", rp_id},
                               {"timeout", kCeremonyTimeoutMs},
                               {"userVerification", "preferred"},
                               {"allowCredentials", allow}});
}

// The credential id selects the stored passkey, and that record supplies the key, site and account
// for the remaining checks. The counter moves only after the signature is verified, so a forged
// reply cannot push it forward.
http::Response verify_authentication(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const nlohmann::json& credential = body.raw("response");
  if (!credential.is_object() || !credential.contains("response") || !credential["response"].is_object())
    throw refused(400, "The passkey reply is incomplete.");
  const nlohmann::json& response = credential["response"];
  const std::string client_json = decoded_field(response, "clientDataJSON");
  const CheckedClientData client = check_client_data(ctx, client_json, "webauthn.get", kAuthenticate);

  const std::string credential_id = crypto::base64url_encode(decoded_field(credential, "id"));
  auto passkey = ctx.passkeys.find_by_credential(credential_id);
  if (!passkey) throw refused(401, "This passkey is not registered with Velto.");
  if (passkey->rp_id != client.rp_id) throw refused(401, "This passkey was made for another site.");
  const std::string auth_data_bytes = decoded_field(response, "authenticatorData");
  auto auth_data = webauthn::parse_authenticator_data(auth_data_bytes);
  if (!auth_data || auth_data->rp_id_hash != crypto::sha256(passkey->rp_id))
    throw refused(401, "This passkey was made for another site.");
  if (!(auth_data->flags & webauthn::kFlagUserPresent)) throw refused(401, "The passkey did not confirm you were there.");
  // The userHandle is optional in WebAuthn, so an absent, null or empty one is accepted. One that
  // is present must decode to the owner of the stored passkey.
  if (response.contains("userHandle") && response["userHandle"].is_string() &&
      !response["userHandle"].get<std::string>().empty() && decoded_field(response, "userHandle") != passkey->user_id)
    throw refused(401, "This passkey belongs to another account.");
  // The signed message is the authenticator data followed by the SHA-256 of the client data. Both
  // must be the exact bytes received, because parsing and rewriting the JSON could change the
  // hash.
  if (!crypto::es256_signature_valid(passkey->public_x, passkey->public_y, auth_data_bytes + crypto::sha256(client_json),
                                     decoded_field(response, "signature")))
    throw refused(401, "The passkey's signature is not valid.");
  // A counter that does not grow means a copied authenticator (unless both stay at 0).
  if (!ctx.passkeys.advance_counter(passkey->id, auth_data->sign_count))
    throw refused(401, "This passkey looks copied. Remove it and register it again.");

  auto user = ctx.users.find_by_id(passkey->user_id);
  if (!user) throw refused(401, "This passkey is not registered with Velto.");
  // With a session present this is a confirmation: the session is marked fresh and no new one is
  // made. A passkey of a different account is refused rather than switching users.
  if (auto who = find_signed_in(request, ctx.sessions, ctx.users)) {
    if (who->user.id != user->id) throw refused(401, "This passkey belongs to another account.");
    mark_confirmed(ctx, who->session);
    return http::Response::json({{"status", true}});
  }
  // The method name is saved with the session; since it is not "email", second_factor_status does
  // not ask this session for another factor.
  return new_session_reply(ctx, *user, "passkey");
}

http::Response list_passkeys(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  nlohmann::json out = nlohmann::json::array();
  for (const Passkey& passkey : ctx.passkeys.list(who.user.id)) out.push_back(passkey_json(passkey));
  return http::Response::json(out);
}

http::Response delete_passkey(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  // Needs a recent confirmation as well as a session, because deletion takes away a way to sign
  // in.
  require_fresh_confirmation(ctx, who);
  http::JsonBody body(request);
  const std::string id = body.required_string("id", "Passkey id");
  // A malformed id is turned away before the store is asked. Removal is given the user's id as
  // well, and both failures return the same 404.
  if (!crypto::is_ulid(id) || !ctx.passkeys.remove(who.user.id, id))
    throw http::HttpError(404, "PASSKEY_NOT_FOUND", "Passkey not found.");
  return http::Response::json({{"status", true}});
}

}  // namespace

void register_passkey_routes(http::Router& router, app::ServiceContext& ctx) {
  // Turns a plain handler function into the callable the router expects. `handler` is captured by
  // value because the parameter is gone once this returns, while `ctx` stays a reference to the
  // shared context.
  auto bind = [&ctx](http::Response (*handler)(app::ServiceContext&, http::Request&)) {
    return [&ctx, handler](http::Request& request) { return handler(ctx, request); };
  };
  router.add("GET", "/api/auth/passkey/generate-register-options", bind(register_options));
  router.add("POST", "/api/auth/passkey/verify-registration", bind(verify_registration));
  router.add("GET", "/api/auth/passkey/generate-authenticate-options", bind(authenticate_options));
  // Same handler as the GET route above, so clients may ask for options with either method.
  router.add("POST", "/api/auth/passkey/generate-authenticate-options", bind(authenticate_options));
  router.add("POST", "/api/auth/passkey/verify-authentication", bind(verify_authentication));
  router.add("GET", "/api/auth/passkey/list-user-passkeys", bind(list_passkeys));
  router.add("POST", "/api/auth/passkey/delete-passkey", bind(delete_passkey));
}

}  // namespace velto::auth
