/*
 * Reads the system clock as epoch milliseconds and turns such values into UTC text for sending.
 */
#include "storage/timestamps.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace velto::storage {

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string iso8601(std::int64_t ms) {
  // 1500 splits into 1 second and 500 ms, giving "1970-01-01T00:00:01.500Z".
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

}  // namespace velto::storage
