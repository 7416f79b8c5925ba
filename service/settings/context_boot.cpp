#include "settings/context_boot.h"

namespace velto::settings {

namespace {

// The newest notes only: the block goes into every reply and must stay short.
constexpr int kNotesShown = 20;

}  // namespace

std::string profile_block(storage::Database& db, auth::ProfileStore& profiles, const http::AccessClaims& who) {
  auto notes = db.prepare("SELECT body FROM agent_notes WHERE profile_id = ? ORDER BY created_at DESC, id DESC LIMIT ?");
  notes.bind_all(who.profile_id, static_cast<std::int64_t>(kNotesShown));
  std::string remembered;
  while (notes.step()) remembered += "- " + notes.text(0) + "\n";
  if (remembered.empty()) return "";
  const auto profile = profiles.find(who.user_id, who.profile_id);
  std::string block = profile ? "Profile: " + profile->name + "\n\n" : "";
  return block + "You asked Velto to remember:\n" + remembered;
}

}  // namespace velto::settings
