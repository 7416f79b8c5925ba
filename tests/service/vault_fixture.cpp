/*
 * Prepares signed-in users for the Vault tests and sends their requests with the right headers. A
 * user is built in steps, from account through onboarding to access token, and afterwards its
 * calls go through VaultUser::call, which adds the service address and the token. The upload
 * helpers build on this: upload_request describes the bytes, chunk_of cuts them, and upload runs
 * the whole exchange.
 */
#include "vault_fixture.h"

#include <unistd.h>

#include <stdexcept>

#include "crypto/sha256.h"

namespace velto::test {

Reply VaultUser::call(const std::string& method, const std::string& path, const std::string& body, bool json) const {
  auto headers = bearer(token);
  // The content type is left out for an empty body, so GET and DELETE calls that keep the default
  // json flag do not announce JSON they don't send.
  if (json && !body.empty()) headers.emplace("Content-Type", "application/json");
  return send(method, service->api() + path, body, headers);
}

VaultUser vault_user(const ServiceProcess& service, const std::string& email) {
  VaultUser user;
  // Only the address is kept, so the ServiceProcess must outlive the user and its copies.
  user.service = &service;
  user.account = verified_account(service, email);
  finish_onboarding(service, user.account);
  user.token = vault_token(service, user.account.session_token);
  return user;
}

VaultUser other_profile(const VaultUser& user, const std::string& name) {
  const std::string api = user.service->api();
  const auto session = bearer(user.account.session_token);
  Reply made = post_json(api + "/api/auth/profiles", {{"name", name}}, session);
  if (made.status != 200) throw std::runtime_error("profile not made: " + made.body);
  const std::string profile_id = made.json()["profile"]["id"];
  // The switch must come before vault_token below, because the token names the profile that is
  // active in the session at that moment. Failures throw, since going on would give the caller a
  // token for the wrong profile.
  Reply switched = post_json(api + "/api/auth/profiles/switch", {{"profileId", profile_id}}, session);
  if (switched.status != 200) throw std::runtime_error("profile not switched: " + switched.body);
  // The copy shares the service, account and session token with the original; only the access
  // token differs.
  VaultUser other = user;
  other.token = vault_token(*user.service, user.account.session_token);
  return other;
}

std::string sha256_hex(const std::string& bytes) { return crypto::sha256_hex(bytes); }

std::string test_bytes(std::size_t size, unsigned seed) {
  std::string out(size, '\0');
  // Unsigned arithmetic wraps without undefined behaviour, so a seed gives the same bytes on each
  // run, and a shorter result is a prefix of a longer one.
  unsigned state = seed * 2654435761u + 1;
  for (auto& c : out) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few steps.
    // With seed 0 the state goes from 1 to 1103527590, and the first byte is 198.
    c = static_cast<char>(state >> 16);
  }
  return out;
}

nlohmann::json byte_list(const std::string& bytes) {
  nlohmann::json list = nlohmann::json::array();
  // Reading the bytes as unsigned keeps values from 0x80 up in the range 128 to 255 instead of
  // negative.
  for (unsigned char c : bytes) list.push_back(static_cast<int>(c));
  return list;
}

nlohmann::json upload_request(const std::string& name, const std::string& bytes, std::int64_t chunk_size,
                              const std::string& content_type) {
  nlohmann::json metadata = {{"content_sha256", sha256_hex(bytes)}};
  if (!content_type.empty()) metadata["content_type"] = content_type;
  return {{"file_name", name},
          {"file_size", bytes.size()},
          {"kind", "file"},
          {"chunk_size", chunk_size},
          {"checksum_sha256", sha256_hex(bytes)},
          {"metadata", metadata}};
}

std::string chunk_of(const std::string& bytes, std::int64_t index, std::int64_t chunk_size) {
  const auto start = static_cast<std::size_t>(index * chunk_size);
  // For 131077 bytes in chunks of 65536, index 2 starts at 131072 and returns the last 5 bytes.
  // Index 3 starts at 196608 and returns an empty string, where substr would throw.
  return start >= bytes.size() ? std::string() : bytes.substr(start, static_cast<std::size_t>(chunk_size));
}

Reply upload(const VaultUser& user, const std::string& name, const std::string& bytes, std::int64_t chunk_size,
             const std::string& content_type) {
  Reply made = user.call_json("POST", "/v1/vault/uploads", upload_request(name, bytes, chunk_size, content_type));
  if (made.status != 201) return made;
  const nlohmann::json session = made.json()["data"];
  const std::string id = session["id"];
  // The number of chunks comes from the service's reply and is not worked out here. The first
  // reply with an unexpected status is returned at once, so the caller sees the step that failed.
  for (std::int64_t i = 0; i < session["total_chunks"].get<std::int64_t>(); ++i) {
    Reply sent = user.call("POST", "/v1/vault/uploads/" + id + "/chunks/" + std::to_string(i),
                           chunk_of(bytes, i, chunk_size), false);
    if (sent.status != 200) return sent;
  }
  return user.call_json("POST", "/v1/vault/uploads/" + id + "/finalize", nlohmann::json::object());
}

bool eventually(const std::function<bool()>& probe, int tries) {
  // Probes at once and sleeps after each failed try, so the default of 250 tries waits about 5
  // seconds plus the time the probes take. With zero tries the probe is not called.
  for (int i = 0; i < tries; ++i) {
    if (probe()) return true;
    usleep(20 * 1000);
  }
  return false;
}

}  // namespace velto::test
