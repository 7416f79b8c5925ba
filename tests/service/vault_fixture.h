#pragma once
// Helpers for the Vault tests: a signed-in account with its access token, authorised calls
// to /v1, and a whole chunked upload in one call.

#include <functional>
#include <string>
#include <vector>

#include "test_accounts.h"

namespace velto::test {

struct VaultUser {
  const ServiceProcess* service = nullptr;
  Account account;
  std::string token;  // access token for the active profile

  Reply call(const std::string& method, const std::string& path, const std::string& body = "",
             bool json = true) const;
  Reply call_json(const std::string& method, const std::string& path, const nlohmann::json& body) const {
    return call(method, path, body.dump());
  }
  Reply get(const std::string& path) const { return call("GET", path); }
};

// Through onboarding, so the agent waits for the user to write first.
VaultUser vault_user(const ServiceProcess& service, const std::string& email);
// A new profile of `user`, and a token naming it (the user's earlier token keeps naming the
// profile it was issued for).
VaultUser other_profile(const VaultUser& user, const std::string& name);

std::string sha256_hex(const std::string& bytes);
// An item payload as the item routes take it: a JSON list of byte values.
nlohmann::json byte_list(const std::string& bytes);
// Deterministic bytes that differ at every position of a chunk.
std::string test_bytes(std::size_t size, unsigned seed = 1);

nlohmann::json upload_request(const std::string& name, const std::string& bytes, std::int64_t chunk_size,
                              const std::string& content_type = "");
std::string chunk_of(const std::string& bytes, std::int64_t index, std::int64_t chunk_size);

// Creates a session, sends every chunk in order, finalizes; returns the finalize reply.
Reply upload(const VaultUser& user, const std::string& name, const std::string& bytes, std::int64_t chunk_size,
             const std::string& content_type = "");

// Asks `probe` again every 20 ms until it returns true or `tries` run out.
bool eventually(const std::function<bool()>& probe, int tries = 250);

}  // namespace velto::test
