/*
 * Stores one filing preference text per profile, replacing the earlier one on save, and holds the
 * default scheme text.
 */
#include "vault/filing_preferences.h"

#include "storage/timestamps.h"

namespace velto::vault {

const char* const kDefaultFilingScheme =
    "Files are kept in folders by category: Financial (invoices, receipts, tax and bank papers), Communication "
    "(letters and mail), Media (photos, video and audio), Productivity (documents, sheets, plans and reports), "
    "Utility (archives and data) and General for everything else.";

// Returns "" both when there is no row and when an empty text was saved, so callers cannot tell
// these apart.
std::string FilingPreferences::read(const std::string& profile_id) {
  auto row = db_.prepare("SELECT preference FROM vault_filing_preferences WHERE profile_id = ?");
  row.bind(1, profile_id);
  return row.step() ? row.text(0) : std::string();
}

// Writes the text as given: the length limit in the header is not checked here.
void FilingPreferences::save(const std::string& profile_id, const std::string& preference) {
  db_.prepare(
         "INSERT INTO vault_filing_preferences (profile_id, preference, updated_at) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (profile_id) DO UPDATE SET preference = ?2, updated_at = ?3")
      .bind_all(profile_id, preference, storage::now_ms())
      .run();
}

}  // namespace velto::vault
