#include "agent/workspace_data.h"

#include <sstream>

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::agent {

namespace {

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    std::string pattern = "%";
    for (char c : word) {
      if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
      pattern.push_back(c);
    }
    words.push_back(pattern + "%");
  }
  return words;
}

// "(col LIKE ?n ESCAPE '\' AND …)" over the numbered word parameters 2…n+1.
std::string all_words_clause(const std::string& column, std::size_t count) {
  std::string clause = "1";
  for (std::size_t i = 0; i < count; ++i)
    clause += " AND " + column + " LIKE ?" + std::to_string(i + 2) + " ESCAPE '\\'";
  return "(" + clause + ")";
}

std::string excerpt_of(const std::string& text) {
  constexpr std::size_t kLength = 160;
  if (text.size() <= kLength) return text;
  std::size_t cut = kLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  return text.substr(0, cut) + "…";
}

}  // namespace

std::string WorkspaceData::save_note(const std::string& profile_id, const std::string& title, const std::string& text) {
  const std::int64_t now = storage::now_ms();
  std::string id = crypto::new_ulid(now);
  db_.prepare("INSERT INTO agent_notes (id, profile_id, title, body, created_at) VALUES (?, ?, ?, ?, ?)")
      .bind_all(id, profile_id, title, text, now)
      .run();
  return id;
}

std::optional<FoundItem> WorkspaceData::read_note(const std::string& profile_id, const std::string& id) {
  auto query = db_.prepare("SELECT title, body FROM agent_notes WHERE profile_id = ? AND id = ?");
  query.bind_all(profile_id, id);
  if (!query.step()) return std::nullopt;
  return FoundItem{id, query.text(0), "note", query.text(1)};
}

bool WorkspaceData::has_vault_items() {
  auto query = db_.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'vault_items'");
  return query.step();
}

std::vector<FoundItem> WorkspaceData::search(const std::string& profile_id, const std::string& query, int limit) {
  const auto words = words_of(query);
  std::vector<FoundItem> found;
  auto run = [&](const std::string& sql, bool notes) {
    auto rows = db_.prepare(sql);
    rows.bind(1, profile_id);
    for (std::size_t i = 0; i < words.size(); ++i) rows.bind(static_cast<int>(i + 2), words[i]);
    while (rows.step() && static_cast<int>(found.size()) < limit)
      found.push_back({rows.text(0), rows.text(1), notes ? "note" : rows.text(2), notes ? excerpt_of(rows.text(2)) : ""});
  };
  run("SELECT id, title, body FROM agent_notes WHERE profile_id = ?1 AND " +
          all_words_clause("(title || ' ' || body)", words.size()) + " ORDER BY created_at DESC",
      true);
  if (has_vault_items())
    run("SELECT id, name, kind FROM vault_items WHERE profile_id = ?1 AND kind IN ('file', 'note') AND " +
            all_words_clause("name", words.size()) + " ORDER BY updated_at DESC",
        false);
  return found;
}

}  // namespace velto::agent
