#pragma once
// The version-1 form a step suspends with, and the answers that resume it. A step definition
// must carry a well-formed form (any fault is named); the answers are checked against its
// fields, type by type, before anything about the run changes.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velto::workflows {

// What is wrong with `form` as a version-1 form, or nothing when it is one.
std::optional<std::string> version1_form_fault(const nlohmann::json& form);

// Whether a Vault item with this id belongs to the caller (file fields must name one).
using OwnsVaultItem = std::function<bool(const std::string& item_id)>;

// The answers as they will be stored: `resume_data` checked against `form` (a version-1 form,
// or anything else for a plain message). Throws a 400 naming the first wrong field: unknown
// keys, values of the wrong type, choices that are not offered, files that are not the
// caller's. Missing fields are allowed ("send what I have"), but at least one value or a
// message must be there.
nlohmann::json checked_resume_data(const nlohmann::json& form, const nlohmann::json& resume_data,
                                   const OwnsVaultItem& owns_item);

}  // namespace velto::workflows
