#pragma once
// The model list the local build serves in place of OpenRouter's public one (same shape:
// { data: [{ id, name, supported_parameters, architecture, context_length }] }), so the model
// switcher can be used with no internet.

#include <nlohmann/json.hpp>
#include <string>

namespace velto::settings {

// The models whose output modalities include one of `output_modalities` (a comma list;
// empty: every model), sorted by id.
nlohmann::json model_list(const std::string& output_modalities);

}  // namespace velto::settings
