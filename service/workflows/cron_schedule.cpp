/*
 * Checks five-field cron expressions and finds their next run in a given time zone. parse splits
 * the text and has read_field turn each field into a set of matching values, which CronFields
 * keeps as bits. cron_fault returns the reason an expression or zone is refused, while
 * next_cron_time walks the local calendar day by day and returns the first match as UTC
 * milliseconds. Both parse afresh on each call, so no state is kept between them.
 */
#include "workflows/cron_schedule.h"

#include <date/tz.h>

#include <bitset>
#include <charconv>
#include <sstream>
#include <vector>

namespace velto::workflows {

namespace {

struct FieldRule {
  const char* name;
  int low;
  int high;
};

// In the order the fields are written, which parse relies on when it pairs them by position.
// Weekdays run to 7 because Sunday may be written as 0 or 7.
constexpr FieldRule kFields[] = {
    {"minute", 0, 59}, {"hour", 0, 23}, {"day of the month", 1, 31}, {"month", 1, 12}, {"day of the week", 0, 7}};

constexpr const char* kExample = " (e.g. 0 9 * * 1-5)";

// Each set is indexed by the value itself, so bit 0 of days and months stays unused.
struct CronFields {
  std::bitset<60> minutes;
  std::bitset<24> hours;
  std::bitset<32> days;
  std::bitset<13> months;
  std::bitset<8> weekdays;  // 0..6, Sunday 0
  bool any_day = false;
  bool any_weekday = false;
};

bool read_number(const std::string& text, int& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Reads one field into `out` (bit i set when value i matches), or says what is wrong.
std::optional<std::string> read_field(const std::string& text, const FieldRule& rule, std::vector<bool>& out) {
  // One slot per value up to the field's highest, so the size differs by field: 60 for minutes, 8
  // for weekdays.
  out.assign(static_cast<std::size_t>(rule.high) + 1, false);
  const std::string where = std::string("The ") + rule.name + " field \"" + text + "\"";
  std::stringstream items(text);
  std::string item;
  bool any_item = false;
  while (std::getline(items, item, ',')) {
    any_item = true;
    int step = 1;
    std::string range = item;
    if (auto slash = item.find('/'); slash != std::string::npos) {
      range = item.substr(0, slash);
      if (!read_number(item.substr(slash + 1), step)) return where + " has a step that is not a number" + kExample + ".";
      if (step == 0) return where + " has a step of 0; steps start at 1.";
    }
    int low = rule.low, high = rule.high;
    if (range != "*") {
      const auto dash = range.find('-');
      if (dash == std::string::npos) {
        if (!read_number(range, low)) return where + " is not a number, a range or *" + kExample + ".";
        // A lone number means just itself, but with a step it runs to the end of the field: 5/20
        // in the minute field gives 5, 25 and 45.
        high = item.find('/') == std::string::npos ? low : rule.high;
      } else if (!read_number(range.substr(0, dash), low) || !read_number(range.substr(dash + 1), high)) {
        return where + " is not a number, a range or *" + kExample + ".";
      }
      // Has to come before the loop below, which uses the values as indexes into the slots. 50-70
      // in the minute field stops here, while 30-10 passes and is refused as backwards.
      if (low < rule.low || high > rule.high || low > rule.high || high < rule.low)
        return where + " is out of range: the " + rule.name + " goes from " + std::to_string(rule.low) + " to " +
               std::to_string(rule.high) + ".";
      if (low > high) return where + " has a range that runs backwards.";
    }
    // Steps count from the start of the range, not from zero: 5-30/10 gives 5, 15 and 25.
    for (int value = low; value <= high; value += step) out[static_cast<std::size_t>(value)] = true;
  }
  // getline yields no item after a final comma, so "1,2," would pass unless the last character
  // were checked. An empty item in the middle, as in "1,,2", already fails as a number.
  if (!any_item || text.back() == ',') return where + " has an empty item" + kExample + ".";
  return std::nullopt;
}

std::optional<std::string> parse(const std::string& expression, CronFields& out) {
  std::stringstream words(expression);
  std::vector<std::string> fields;
  for (std::string word; words >> word;) fields.push_back(word);
  if (fields.size() != 5) return std::string("Enter a valid 5-field cron expression") + kExample + ".";
  std::vector<bool> bits;
  for (std::size_t f = 0; f < 5; ++f) {
    if (auto fault = read_field(fields[f], kFields[f], bits)) return fault;
    for (std::size_t v = 0; v < bits.size(); ++v) {
      if (!bits[v]) continue;
      switch (f) {
        case 0: out.minutes.set(v); break;
        case 1: out.hours.set(v); break;
        case 2: out.days.set(v); break;
        case 3: out.months.set(v); break;
        default: out.weekdays.set(v % 7); break;  // 7 is Sunday too
      }
    }
  }
  out.any_day = fields[2] == "*";
  out.any_weekday = fields[4] == "*";
  return std::nullopt;
}

const date::time_zone* find_zone(const std::string& name) {
  try {
    // locate_zone throws for a name it does not know; callers get a null pointer to test instead.
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// When both day fields are restricted, either one is enough: "0 9 13 * 5" runs on every 13th and
// also on every Friday. If only one is restricted, that one alone decides. The month must match in
// every case.
bool day_matches(const CronFields& cron, const date::year_month_day& day) {
  if (!cron.months.test(static_cast<unsigned>(day.month()))) return false;
  const bool by_date = cron.days.test(static_cast<unsigned>(day.day()));
  const bool by_weekday = cron.weekdays.test(date::weekday(date::sys_days(day)).c_encoding());
  if (cron.any_day && cron.any_weekday) return true;
  if (cron.any_day) return by_weekday;
  if (cron.any_weekday) return by_date;
  return by_date || by_weekday;
}

}  // namespace

std::optional<std::string> cron_fault(const std::string& expression, const std::string& time_zone) {
  CronFields cron;
  if (auto fault = parse(expression, cron)) return fault;
  if (!find_zone(time_zone)) return "Velto does not know the time zone \"" + time_zone + "\".";
  return std::nullopt;
}

std::optional<std::int64_t> next_cron_time(const std::string& expression, const std::string& time_zone,
                                           std::int64_t after_ms) {
  using namespace std::chrono;
  CronFields cron;
  const date::time_zone* zone = find_zone(time_zone);
  // parse returns a fault text, so a value here means the expression was refused. Callers get
  // nothing both for bad input and for a schedule with no run in the search window.
  if (parse(expression, cron) || !zone) return std::nullopt;
  const date::sys_time<milliseconds> after{milliseconds(after_ms)};
  // Search local wall-clock times from the minute after `after`; each candidate is turned
  // into an instant in the zone, and the earliest instant past `after` wins.
  const auto start = date::floor<minutes>(zone->to_local(after)) + minutes(1);
  auto day = date::floor<date::days>(start);
  // The limit ends the search for dates that never come, such as 30 February, and still spans the
  // usual four years between leap days.
  const auto last_day = day + date::days(366 * 5);
  for (; day <= last_day; day += date::days(1)) {
    const date::year_month_day ymd{day};
    if (!day_matches(cron, ymd)) continue;
    for (unsigned h = 0; h < 24; ++h) {
      if (!cron.hours.test(h)) continue;
      for (unsigned m = 0; m < 60; ++m) {
        if (!cron.minutes.test(m)) continue;
        const date::local_time<minutes> local = day + hours(h) + minutes(m);
        // Only matters on the first day, where the loops start at midnight and pass times already
        // gone.
        if (local < start) continue;
        // Skipped times land on the jump, repeated ones on their first pass.
        const auto instant = zone->to_sys(local, date::choose::earliest);
        // Needed besides the local check when clocks go back. During the second 02:10, a candidate
        // of 02:30 maps to its first pass, which is already over, so it is skipped and does not
        // run twice.
        if (instant > after) return duration_cast<milliseconds>(instant.time_since_epoch()).count();
      }
    }
  }
  return std::nullopt;
}

}  // namespace velto::workflows
