#pragma once
// What a grant covers: items with any of the tags, in any of the categories or in any of
// the folders ("any" is the only way rules combine). Credentials and secrets never match.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vault/item_store.h"

namespace velto::vault {

struct GrantScope {
  std::vector<std::string> tags;
  std::vector<std::string> categories;
  std::vector<std::string> folder_ids;
};

// The `scope_rules` object of a request; a 400 naming the field when it is malformed.
GrantScope parse_scope_rules(const nlohmann::json& rules);
nlohmann::json scope_rules_json(const GrantScope& scope);
// "a,b,,c" → {"a", "b", "c"} (query parameters of the preview).
std::vector<std::string> split_list(const std::string& joined);

bool scope_matches(const GrantScope& scope, const VaultItem& item);

}  // namespace velto::vault
