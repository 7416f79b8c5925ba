/*
 * Turns scope rules from a request body or query text into three lists and decides whether an item
 * falls under them. Body rules are checked strictly and refused with a 400, while the query
 * splitter accepts any text. One hit in any list is enough for a match, and secret kinds are ruled
 * out before the lists are looked at.
 */
#include "vault/grant_scope.h"

#include <algorithm>

#include "http/http_error.h"

namespace velto::vault {

namespace {

// A missing or null field gives an empty list, and empty strings are dropped. The contains test
// must come first, because operator[] on a const JSON object requires the key to exist.
std::vector<std::string> text_list(const nlohmann::json& rules, const char* field, const std::string& label) {
  std::vector<std::string> out;
  if (!rules.contains(field) || rules[field].is_null()) return out;
  const auto& value = rules[field];
  if (!value.is_array()) throw http::bad_request(label + " must be a list of text.", "INVALID_FIELD");
  for (const auto& entry : value) {
    if (!entry.is_string()) throw http::bad_request(label + " must be a list of text.", "INVALID_FIELD");
    if (!entry.get<std::string>().empty()) out.push_back(entry.get<std::string>());
  }
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

GrantScope parse_scope_rules(const nlohmann::json& rules) {
  if (!rules.is_object()) throw http::bad_request("Scope rules must be an object.", "INVALID_FIELD");
  if (rules.contains("match") && rules["match"] != "any")
    throw http::bad_request("Scope rules can only match \"any\".", "INVALID_FIELD");
  GrantScope scope{text_list(rules, "tags", "Tags"), text_list(rules, "categories", "Categories"),
                   text_list(rules, "folder_ids", "Folder ids")};
  // Runs after empty strings are dropped, so tags of [""] with nothing else is refused too. Such a
  // scope could never match an item.
  if (scope.tags.empty() && scope.categories.empty() && scope.folder_ids.empty())
    throw http::bad_request("Choose at least one tag, category or folder to share.", "EMPTY_SCOPE");
  return scope;
}

nlohmann::json scope_rules_json(const GrantScope& scope) {
  return {{"tags", scope.tags}, {"categories", scope.categories}, {"folder_ids", scope.folder_ids}, {"match", "any"}};
}

// Spaces are kept, so "a, b" gives "a" and " b". For "a," the second round starts at 2, the size,
// finds an empty part, skips it and ends with start at 3.
std::vector<std::string> split_list(const std::string& joined) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t comma = joined.find(',', start);
    if (comma == std::string::npos) comma = joined.size();
    std::string part = joined.substr(start, comma - start);
    if (!part.empty()) out.push_back(part);
    start = comma + 1;
  }
  return out;
}

bool scope_matches(const GrantScope& scope, const VaultItem& item) {
  if (is_secret_kind(item.kind)) return false;
  for (const std::string& tag : item.tags)
    if (contains(scope.tags, tag)) return true;
  if (item.category && contains(scope.categories, *item.category)) return true;
  // Compares the item's direct folder only; an item in a subfolder matches when that subfolder is
  // itself listed.
  return item.folder_id && contains(scope.folder_ids, *item.folder_id);
}

}  // namespace velto::vault
