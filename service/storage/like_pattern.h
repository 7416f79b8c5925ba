#pragma once
// Searches typed by people become LIKE patterns: "%" and "_" in the text are matched
// literally (escaped with "\", so the SQL must say ESCAPE '\'), and the pattern finds the
// text anywhere. SQLite's LIKE already ignores ASCII case.

#include <string>
#include <string_view>

namespace velto::storage {

std::string contains_pattern(std::string_view text);

}  // namespace velto::storage
