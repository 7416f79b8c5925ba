/*
 * Keeps agent-made files as database rows, with the content encoded on the way in by add and
 * decoded on the way out by find. The id made in add is the handle that find later needs, together
 * with the same user and profile.
 */
#include "agent/deliverable_store.h"

#include "crypto/base64url.h"
#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::agent {

Deliverable DeliverableStore::add(const std::string& user_id, const std::string& profile_id,
                                  const std::string& file_name, const std::string& content_type,
                                  const std::string& bytes) {
  Deliverable d{crypto::new_ulid(storage::now_ms()), user_id, profile_id, file_name, content_type, bytes,
                storage::now_ms()};
  // Kept as base64url text: a TEXT column must not hold arbitrary bytes.
  db_.prepare(
         "INSERT INTO agent_deliverables (id, user_id, profile_id, file_name, content_type, content, created_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(d.id, d.user_id, d.profile_id, d.file_name, d.content_type, crypto::base64url_encode(d.bytes),
                d.created_at)
      .run();
  // The returned copy still holds the raw bytes, not the encoded text.
  return d;
}

std::optional<Deliverable> DeliverableStore::find(const std::string& user_id, const std::string& profile_id,
                                                  const std::string& id) {
  auto row = db_.prepare(
      "SELECT file_name, content_type, content, created_at FROM agent_deliverables "
      "WHERE id = ? AND user_id = ? AND profile_id = ?");
  // All three must match, so a wrong owner looks the same as an unknown id.
  row.bind_all(id, user_id, profile_id);
  if (!row.step()) return std::nullopt;
  auto bytes = crypto::base64url_decode(row.text(2));
  // Content that does not decode is reported as not found rather than handed out damaged.
  if (!bytes) return std::nullopt;
  return Deliverable{id, user_id, profile_id, row.text(0), row.text(1), std::move(*bytes), row.integer(3)};
}

}  // namespace velto::agent
