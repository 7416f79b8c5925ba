#pragma once
// Five-field cron expressions (minute hour day-of-month month day-of-week) read in an IANA
// time zone. Each field is "*", a number, a range "a-b", any of those with a step "/n", or a
// comma list of them; day-of-week counts 0 (or 7) as Sunday. When both day fields are
// restricted a day matching either one counts, as in every cron.
//
// Daylight-saving changes: a time that the clock skips (02:30 on the night clocks go forward)
// fires at the moment the clock jumps; a time that happens twice (01:30 on the night clocks
// go back) fires once, the first time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velto::workflows {

// What is wrong with the expression or the zone, as a sentence, or nothing when both are good.
std::optional<std::string> cron_fault(const std::string& expression, const std::string& time_zone);

// The first time (ms since the epoch) strictly after `after_ms` that the expression names in
// the zone; nothing when the expression or zone is bad or no such time comes within five years
// (February 30th).
std::optional<std::int64_t> next_cron_time(const std::string& expression, const std::string& time_zone,
                                           std::int64_t after_ms);

}  // namespace velto::workflows
