/*
 * Saves the agent's notes and files and searches them together with the profile's Vault items.
 * Notes are rows in agent_notes, while files go through the Vault's own store and replace calls.
 * search() gathers both kinds as candidates, counts matching words, sorts, cuts to the limit and
 * only then builds the results. File text comes from text_of(), which yields an empty string for
 * anything it does not accept as text.
 */
#include "agent/workspace_data.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <tuple>

#include "agent/search_words.h"
#include "crypto/ulid.h"
#include "storage/timestamps.h"
#include "vault/indexer.h"
#include "vault/item_intake.h"

namespace velto::agent {

namespace {

// How much of a file is searched and can be quoted: its start says what it is about, and one
// search must not read a whole large file.
constexpr std::size_t kTextBytes = 64 * 1024;

// `unread` is set only for a Vault item whose text has not been loaded; notes arrive with theirs.
struct Candidate {
  FoundItem found;
  std::optional<vault::VaultItem> unread;  // a Vault item whose text is read once it is needed
  int matches = 0;
};

}  // namespace

std::string WorkspaceData::save_note(const std::string& profile_id, const std::string& title, const std::string& text) {
  const std::int64_t now = storage::now_ms();
  // The id is made from the same time as created_at, so ids of notes from different milliseconds
  // sort by age.
  std::string id = crypto::new_ulid(now);
  db_.prepare("INSERT INTO agent_notes (id, profile_id, title, body, created_at) VALUES (?, ?, ?, ?, ?)")
      .bind_all(id, profile_id, title, text, now)
      .run();
  return id;
}

vault::VaultItem WorkspaceData::save_file(const vault::Owner& owner, const std::string& name,
                                         const std::string& content_type, const std::string& bytes) {
  vault::VaultItem item;
  item.user_id = owner.user_id;
  item.profile_id = owner.profile_id;
  item.name = name;
  item.kind = "file";
  item.content_type = content_type;
  item.metadata = {{"content_type", content_type}};
  vault::store_new_item(vault_, item, bytes);
  return item;
}

vault::VaultItem WorkspaceData::revise_file(const vault::Owner& owner, const std::string& name,
                                           const std::string& content_type, const std::string& bytes) {
  vault::ItemListQuery query;
  query.search = name;
  query.per_page = 100;
  for (vault::VaultItem& item : vault_.items.list(owner, query).items) {
    // The query only narrows the list; kind and exact name decide here. The first match wins, so
    // which file gets the revision rests on the order list() returns.
    if (item.kind != "file" || item.name != name) continue;
    vault::replace_content(vault_, item, bytes);
    return item;
  }
  return save_file(owner, name, content_type, bytes);
}

std::string WorkspaceData::text_of(const vault::VaultItem& item) const {
  if (!vault::claims_text(item)) return "";
  std::ifstream in(vault_.payloads.path_of(item.id), std::ios::binary);
  std::string head(kTextBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer, or one that cannot be opened, leaves just the bytes really
  // read, possibly none.
  head.resize(static_cast<std::size_t>(in.gcount()));
  const gchar* end = nullptr;
  if (g_utf8_validate(head.data(), static_cast<gssize>(head.size()), &end)) return head;
  // Only a character cut in two by the end of what was read is forgiven: anything else is not text.
  const auto whole = static_cast<std::size_t>(end - head.data());
  // A UTF-8 character has at most 4 bytes, so a cut one leaves 1 to 3. In a full 65536-byte read,
  // a break at 65534 keeps the first 65534 bytes; a break at 60000, or any break in a shorter
  // file, gives "".
  if (head.size() < kTextBytes || head.size() - whole >= 4) return "";
  head.resize(whole);
  return head;
}

std::vector<FoundItem> WorkspaceData::search(const vault::Owner& owner, const std::vector<std::string>& words,
                                             int limit) {
  std::vector<Candidate> candidates;
  auto notes = db_.prepare("SELECT id, title, body, created_at FROM agent_notes WHERE profile_id = ?");
  notes.bind_all(owner.profile_id);
  while (notes.step())
    candidates.push_back({{notes.text(0), notes.text(1), "note", notes.text(2), notes.integer(3)}, std::nullopt});
  for (vault::VaultItem& item : vault_.items.readable_items(owner)) {
    FoundItem found{item.id, item.name, item.kind, "", item.updated_at};
    candidates.push_back({std::move(found), std::move(item)});
  }
  // Resetting `unread` makes a second call do nothing, so no file is read twice in one search.
  auto read = [this](Candidate& candidate) {
    if (!candidate.unread) return;
    candidate.found.text = text_of(*candidate.unread);
    candidate.unread.reset();
  };

  if (!words.empty()) {
    std::vector<std::string> wanted;
    for (const std::string& word : words) wanted.push_back(folded(word));
    for (Candidate& candidate : candidates) {
      read(candidate);
      // The newline keeps a word from matching across the end of the name and the start of the
      // text.
      const std::string said = folded(candidate.found.name + "\n" + candidate.found.text);
      // A wanted word adds 1 however often it occurs, and also matches inside longer words.
      for (const std::string& word : wanted) candidate.matches += said.find(word) != std::string::npos;
    }
    std::erase_if(candidates, [](const Candidate& candidate) { return candidate.matches == 0; });
  }
  // Two matches beat one whatever the dates; equal counts go newest first, and the id settles
  // equal times so the order is stable between searches. Without words all counts are 0 and only
  // date and id matter.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.matches, a.found.changed_at, a.found.id) > std::tie(b.matches, b.found.changed_at, b.found.id);
  });
  // A negative limit counts as 0. Cutting before the loop below means a search without words reads
  // only the files it returns.
  if (candidates.size() > static_cast<std::size_t>(std::max(limit, 0))) candidates.resize(std::max(limit, 0));

  std::vector<FoundItem> found;
  for (Candidate& candidate : candidates) {
    read(candidate);
    found.push_back(std::move(candidate.found));
  }
  return found;
}

}  // namespace velto::agent
