#pragma once
// The settings a workflow declares ({ key, label, description, type, default, options, min,
// max }) and the values a person picks for them.

#include <nlohmann/json.hpp>

namespace velto::workflows {

// The declarations checked; a 400 naming the first wrong one.
nlohmann::json checked_setting_declarations(const nlohmann::json& settings);

// `current` with `changes` applied: each key must be declared and its value fit the type
// (toggle: true or false; choice: one of its option values; number: finite, within min and
// max; text: text). A null value goes back to the default. Nothing is applied when one is
// wrong.
nlohmann::json changed_setting_values(const nlohmann::json& settings, const nlohmann::json& current,
                                      const nlohmann::json& changes);

}  // namespace velto::workflows
