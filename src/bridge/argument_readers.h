#pragma once
// Typed reads of a command's named arguments. A missing or mistyped argument
// fails with a sentence naming it, which the command hands back to the page.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_types.h"
#include "result.h"

namespace velto::arguments {

Result<std::string> text(const Args& args, std::string_view name);
// Absent or null reads as nothing; any other non-text value is a mistake.
Result<std::optional<std::string>> optional_text(const Args& args, std::string_view name);
// A number without a fractional part, within the range of a 64-bit integer.
Result<std::int64_t> integer(const Args& args, std::string_view name);
Result<std::vector<std::string>> text_list(const Args& args, std::string_view name);
// Any JSON value; absent reads as null.
Result<nlohmann::json> json(const Args& args, std::string_view name);

// The sentences the readers fail with, for commands that check more themselves.
std::string missing(std::string_view name);
std::string mistyped(std::string_view name, std::string_view expected);

}  // namespace velto::arguments
