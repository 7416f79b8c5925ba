#pragma once
// The fields a task is made or edited with, each read from a JSON body and refused with a 400
// that names it. Making a task and editing one share these, so both accept the same values.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velto::tasks {

inline constexpr std::size_t kTitleMax = 500;
inline constexpr std::size_t kDescriptionMax = 20000;

// Trimmed, 1–500 characters. `what` begins the refusal ("A task", "Each step").
std::string title_field(const nlohmann::json& value, const char* what);
// Null or blank text is no description.
std::optional<std::string> description_field(const nlohmann::json& value);
std::int64_t priority_field(const nlohmann::json& value);
std::optional<std::int64_t> due_field(const nlohmann::json& value);
// A category slug such as "finance"; null is none.
std::optional<std::string> category_field(const nlohmann::json& value);
// null, { every_days: n } or { every_months: n } with n a whole number from 1.
nlohmann::json repeat_field(const nlohmann::json& value);

// The largest payment a step may ask, in whole rupees; the usage summary tells the board.
inline constexpr std::int64_t kPaymentStepMaxInr = 100000;
// A payment step's amount: a whole number of rupees from 1 to the limit.
std::int64_t amount_field(const nlohmann::json& value);

bool is_slug(const std::string& text);

}  // namespace velto::tasks
