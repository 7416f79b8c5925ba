#pragma once
// The user's filing instructions for a profile, and the scheme the service follows when
// there are none.

#include <string>

#include "storage/database.h"

namespace velto::vault {

inline constexpr std::size_t kMaxPreferenceChars = 2000;
extern const char* const kDefaultFilingScheme;

class FilingPreferences {
 public:
  explicit FilingPreferences(storage::Database& db) : db_(db) {}

  std::string read(const std::string& profile_id);  // "" when none was saved
  void save(const std::string& profile_id, const std::string& preference);

 private:
  storage::Database& db_;
};

}  // namespace velto::vault
