#pragma once
// Tags and a category for an item, from simple rules on its kind, name, extension and
// content type. The same item always gets the same labels, so re-filing is repeatable.

#include <optional>
#include <string>
#include <vector>

namespace velto::vault {

struct Labels {
  std::vector<std::string> tags;  // sorted, no repeats
  std::string category;           // "financial", "media", "productivity", ...
};

Labels label_item(const std::string& kind, const std::string& name, const std::string& content_type);

}  // namespace velto::vault
