/*
 * Keeps passkeys in one SQL table and turns rows back into Passkey values. Both halves of the
 * public key share a single hex column, so add joins and encodes them and read_passkey decodes and
 * splits them again. Writes report their outcome through RETURNING: a row comes back only if the
 * statement changed something.
 */
#include "auth/passkey_store.h"

#include <sodium.h>

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::auth {

namespace {

// read_passkey picks columns by position, so the order here and the indexes there must change
// together.
constexpr const char* kColumns =
    "SELECT id, user_id, credential_id, public_key, sign_count, rp_id, name, created_at FROM passkeys ";

std::string to_hex(const std::string& bytes) {
  // sodium_bin2hex also writes a closing NUL, hence the extra byte, dropped again below: 64 key
  // bytes need a buffer of 129 and give 128 digits.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  hex.pop_back();
  return hex;
}

std::string from_hex(const std::string& hex) {
  std::string bytes(hex.size() / 2, '\0');
  size_t length = 0;
  sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                 nullptr);
  bytes.resize(length);
  return bytes;
}

Passkey read_passkey(const storage::Statement& stmt) {
  const std::string key = from_hex(stmt.text(3));
  // Bytes 0 to 31 are x and 32 to 63 are y. A key that decodes to fewer than 64 bytes leaves y
  // empty.
  return Passkey{stmt.text(0), stmt.text(1), stmt.text(2),    key.substr(0, 32), key.size() >= 64 ? key.substr(32, 32) : "",
                 stmt.integer(4), stmt.text(5), stmt.text(6), stmt.integer(7)};
}

}  // namespace

nlohmann::json passkey_json(const Passkey& passkey) {
  return {{"id", passkey.id},
          {"name", passkey.name},
          {"credentialID", passkey.credential_id},
          {"createdAt", storage::iso8601(passkey.created_at)}};
}

std::optional<Passkey> PasskeyStore::add(Passkey passkey) {
  passkey.created_at = storage::now_ms();
  passkey.id = crypto::new_ulid(passkey.created_at);
  auto insert = db_.prepare(
      "INSERT INTO passkeys (id, user_id, credential_id, public_key, sign_count, rp_id, name, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(credential_id) DO NOTHING RETURNING id");
  insert.bind_all(passkey.id, passkey.user_id, passkey.credential_id, to_hex(passkey.public_x + passkey.public_y),
                  passkey.sign_count, passkey.rp_id, passkey.name, passkey.created_at);
  // No row means the conflict clause skipped the insert, and the stored passkey stays as it was.
  if (!insert.step()) return std::nullopt;
  return passkey;
}

std::optional<Passkey> PasskeyStore::find_by_credential(const std::string& credential_id) {
  auto stmt = db_.prepare(std::string(kColumns) + "WHERE credential_id = ?");
  stmt.bind(1, credential_id);
  if (!stmt.step()) return std::nullopt;
  return read_passkey(stmt);
}

std::vector<Passkey> PasskeyStore::list(const std::string& user_id) {
  auto stmt = db_.prepare(std::string(kColumns) + "WHERE user_id = ? ORDER BY created_at, id");
  stmt.bind(1, user_id);
  std::vector<Passkey> out;
  while (stmt.step()) out.push_back(read_passkey(stmt));
  return out;
}

bool PasskeyStore::has_any(const std::string& user_id) {
  auto stmt = db_.prepare("SELECT 1 FROM passkeys WHERE user_id = ? LIMIT 1");
  stmt.bind(1, user_id);
  return stmt.step();
}

bool PasskeyStore::advance_counter(const std::string& id, std::int64_t sign_count) {
  // Comparing and writing in one statement lets just one of two racing assertions with the same
  // count win. With 5 stored, 6 is written but 5 or 4 changes nothing; 0 over 0 passes, for
  // authenticators that keep no counter.
  auto stmt = db_.prepare(
      "UPDATE passkeys SET sign_count = ? WHERE id = ? AND (sign_count < ? OR (sign_count = 0 AND ? = 0)) RETURNING id");
  stmt.bind_all(sign_count, id, sign_count, sign_count);
  return stmt.step();
}

bool PasskeyStore::remove(const std::string& user_id, const std::string& id) {
  // Matching the user as well keeps one account from deleting another's passkey by id.
  auto stmt = db_.prepare("DELETE FROM passkeys WHERE user_id = ? AND id = ? RETURNING id");
  stmt.bind_all(user_id, id);
  return stmt.step();
}

}  // namespace velto::auth
