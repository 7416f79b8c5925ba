// Cron expressions in IANA zones: the next time a schedule fires, across the nights clocks go
// forward and back in two zones, and the expressions and zones that are refused.

#include "workflows/cron_schedule.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <sstream>

namespace velto::workflows {
namespace {

// "2026-03-08T07:00" (UTC) as ms since the epoch.
std::int64_t utc(const std::string& text) {
  // The text has no zone and is read straight into sys_time, which counts in UTC, so the machine's
  // own zone has no influence.
  std::istringstream in(text);
  date::sys_time<std::chrono::minutes> t;
  in >> date::parse("%Y-%m-%dT%H:%M", t);
  // A mistyped time in a table is reported here with its text, instead of only as a puzzling wrong
  // result later.
  EXPECT_FALSE(in.fail()) << text;
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The reverse of utc(), so a failed comparison prints times in the form the tables use.
std::string utc_text(std::int64_t ms) {
  return date::format("%Y-%m-%dT%H:%M", date::floor<std::chrono::minutes>(date::sys_time<std::chrono::milliseconds>(
                                            std::chrono::milliseconds(ms))));
}

TEST(CronSchedule, NextFireAcrossDaylightSavingChanges) {
  const struct Case {
    const char* expression;
    const char* zone;
    // Some rows start from the result of the row before, as a scheduler would. After 01:30 EDT on
    // 1 November (05:30Z) the clock shows 01:30 again at 06:30Z, but the next fire must be 2
    // November, 06:30Z.
    const char* after;     // UTC
    // Worked out from the zone's offset on that day. On 8 March New York jumps at 02:00 EST, which
    // is 07:00Z, so the missing 02:30 fires at 07:00Z; a day later 02:30 EDT, four hours behind
    // UTC, is 06:30Z. With both day fields set either one is enough: Friday 6 February comes
    // before the 13th.
    const char* expected;  // UTC
    const char* why;
  } cases[] = {
      // New York: clocks go 02:00 EST → 03:00 EDT on 8 March 2026, 02:00 EDT → 01:00 EST on 1 November.
      {"30 2 * * *", "America/New_York", "2026-03-07T12:00", "2026-03-08T07:00", "02:30 is skipped: fires at the jump"},
      {"30 2 * * *", "America/New_York", "2026-03-08T07:00", "2026-03-09T06:30", "the day after: 02:30 EDT"},
      {"0 9 * * 1-5", "America/New_York", "2026-03-06T15:00", "2026-03-09T13:00", "Friday 14:00Z, Monday 13:00Z"},
      {"30 1 * * *", "America/New_York", "2026-10-31T12:00", "2026-11-01T05:30", "01:30 twice: the first, EDT"},
      {"30 1 * * *", "America/New_York", "2026-11-01T05:30", "2026-11-02T06:30", "not again an hour later"},
      // Berlin: 02:00 CET → 03:00 CEST on 29 March 2026, 03:00 CEST → 02:00 CET on 25 October.
      {"30 2 * * *", "Europe/Berlin", "2026-03-28T12:00", "2026-03-29T01:00", "02:30 is skipped: fires at the jump"},
      {"0 8 * * *", "Europe/Berlin", "2026-03-28T12:00", "2026-03-29T06:00", "08:00 CEST is 06:00Z"},
      {"30 2 * * *", "Europe/Berlin", "2026-10-24T12:00", "2026-10-25T00:30", "02:30 twice: the first, CEST"},
      {"30 2 * * *", "Europe/Berlin", "2026-10-25T00:30", "2026-10-26T01:30", "then the next day, CET"},
      // Fields.
      {"*/15 * * * *", "UTC", "2026-01-01T00:07", "2026-01-01T00:15", "steps"},
      {"0 0 29 2 *", "UTC", "2026-01-01T00:00", "2028-02-29T00:00", "the next leap day"},
      {"0 8 * * 7", "UTC", "2026-01-01T00:00", "2026-01-04T08:00", "7 is Sunday"},
      {"0 12 13 * 5", "UTC", "2026-02-01T00:00", "2026-02-06T12:00", "day 13 or a Friday, whichever first"},
      {"5 4 * * *", "UTC", "2026-01-01T04:05", "2026-01-02T04:05", "strictly after"},
  };
  for (const Case& c : cases) {
    const auto next = next_cron_time(c.expression, c.zone, utc(c.after));
    // ASSERT, because *next is read below and an empty optional must not be dereferenced.
    ASSERT_TRUE(next.has_value()) << c.expression << " " << c.zone;
    EXPECT_EQ(utc_text(*next), c.expected) << c.expression << " in " << c.zone << " after " << c.after << ": " << c.why;
  }
}

// Checks two functions together: cron_fault() explains the refusal, and next_cron_time() must give
// no time for the same input.
TEST(CronSchedule, RefusesBadExpressionsAndZonesWithASentence) {
  const struct Case {
    // The range cases use the first value outside the limits: minute 60, hour 24, day 0, month 13,
    // weekday 8.
    const char* expression;
    const char* zone;
    const char* says;
  } cases[] = {
      {"0 9 * * 1-5 *", "UTC", "5-field"},
      {"0 9 * *", "UTC", "5-field"},
      {"60 9 * * *", "UTC", "minute goes from 0 to 59"},
      {"0 24 * * *", "UTC", "hour goes from 0 to 23"},
      {"0 9 0 * *", "UTC", "day of the month goes from 1 to 31"},
      {"0 9 * 13 *", "UTC", "month goes from 1 to 12"},
      {"0 9 * * 8", "UTC", "day of the week goes from 0 to 7"},
      {"*/0 * * * *", "UTC", "step of 0"},
      {"0 9-17/0 * * *", "UTC", "step of 0"},
      {"5-1 * * * *", "UTC", "backwards"},
      {"MON 9 * * *", "UTC", "not a number"},
      {"1,,2 * * * *", "UTC", "not a number"},
      {"0 9 * * 1-5", "Mars/Olympus_Mons", "time zone \"Mars/Olympus_Mons\""},
      {"0 9 * * 1-5", "", "time zone"},
  };
  for (const Case& c : cases) {
    const auto fault = cron_fault(c.expression, c.zone);
    ASSERT_TRUE(fault.has_value()) << c.expression << " in " << c.zone << " was accepted";
    EXPECT_NE(fault->find(c.says), std::string::npos) << c.expression << ": " << *fault;
    EXPECT_EQ(fault->back(), '.') << "a sentence: " << *fault;
    // Bad input yields an empty optional here too, for callers that did not ask cron_fault()
    // first.
    EXPECT_FALSE(next_cron_time(c.expression, c.zone, 0).has_value()) << c.expression;
  }
  // Guards against refusing too much: steps over "*" and over a range, lists, full ranges, and
  // both 0 and 7 as weekdays must pass.
  for (const char* good : {"0 9 * * 1-5", "*/5 0-23/2 1,15 1-12 0,7", "0 0 * * *"})
    EXPECT_FALSE(cron_fault(good, "America/New_York").has_value()) << good;
}

}  // namespace
}  // namespace velto::workflows
