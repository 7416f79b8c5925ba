/*
 * Turns JSON scenario documents into timed steps to play, and picks the scenario a message
 * triggers. The library parses the folder's files and then the built-in set through
 * parse_scenario, so faults show at load time; match then returns the first one whose trigger
 * fits. scenario_steps relies on those checks and expands the placeholders only when it is called,
 * so times count from playback and the stored events stay as written. Triggers and messages are
 * folded the same way before they are compared.
 */
#include "agent/scenario_library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "agent/builtin_scenarios.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// Trims both ends, then lowers the case; blanks inside stay, so "  Close 1013\n" becomes "close
// 1013". The casts to unsigned char matter because the ctype functions are undefined for negative
// values, which bytes above 127 can be.
std::string folded(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string out = text.substr(begin, end - begin);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// 1004 is reserved and refused too, as is the whole gap from 1015 to 2999. The range 3000 to 4999
// is left to libraries and applications.
bool valid_close_code(long long code) {
  // 1005 and 1015 are never sent on the wire; 1006 means "drop the connection" here.
  return (code >= 1000 && code <= 1014 && code != 1004 && code != 1005) || (code >= 3000 && code <= 4999);
}

// Scenario outputs may be far larger than anyone would keep in a file: "$repeat:N:piece" stands
// for the piece written N times. Bounded, so a scenario cannot make the service run out of memory.
constexpr std::size_t kMaxRepeatedBytes = 16 * 1024 * 1024;
constexpr const char* kRepeat = "$repeat:";

struct Repeat {
  std::size_t times = 0;
  std::string piece;
};

// nullopt when the text is not a repeat; throws when it is one that cannot be played.
std::optional<Repeat> read_repeat(const std::string& text) {
  if (text.rfind(kRepeat, 0) != 0) return std::nullopt;
  const std::size_t count_begin = std::char_traits<char>::length(kRepeat);
  const std::size_t colon = text.find(':', count_begin);
  const std::string count = text.substr(count_begin, colon == std::string::npos ? std::string::npos : colon - count_begin);
  // Nine digits at most keeps std::stoull from overflowing, and the digit test refuses the signs
  // and blanks it would otherwise accept.
  if (colon == std::string::npos || count.empty() || count.size() > 9 ||
      !std::all_of(count.begin(), count.end(), [](unsigned char c) { return std::isdigit(c); }))
    throw std::runtime_error("\"$repeat:N:text\" needs a count");
  // The piece starts after the second colon and may hold colons itself: "$repeat:3:a:b" repeats
  // "a:b".
  Repeat repeat{std::stoull(count), text.substr(colon + 1)};
  // A million times a ten-byte piece is 10,000,000 bytes and passes the limit of 16,777,216; two
  // million times throws.
  if (repeat.piece.empty() || repeat.times * repeat.piece.size() > kMaxRepeatedBytes)
    throw std::runtime_error("\"$repeat:N:text\" must make 1 to 16 MiB of text");
  return repeat;
}

// Reads each repeat only for its exception, so a bad one is refused at load and not in the middle
// of a turn. Looping over an object visits its values, so keys are not checked.
void check_repeats(const json& value) {
  if (value.is_string()) read_repeat(value.get_ref<const std::string&>());
  else if (value.is_structured())
    for (const auto& child : value) check_repeats(child);
}

void fill_values(json& value, std::int64_t now) {
  if (value.is_string()) {
    // This refers to the string inside `value`, so both branches below finish reading it before
    // they assign to `value`.
    const std::string& text = value.get_ref<const std::string&>();
    if (text.rfind("$in:", 0) == 0) {
      try {
        // `now` is in milliseconds and N in seconds: "$in:90" adds 90,000. A negative N gives a
        // time in the past.
        value = storage::iso8601(now + std::stoll(text.substr(4)) * 1000);
      } catch (const std::exception&) {
        // not a number: left as written
      }
    } else if (auto repeat = read_repeat(text)) {
      std::string out;
      out.reserve(repeat->times * repeat->piece.size());
      for (std::size_t i = 0; i < repeat->times; ++i) out += repeat->piece;
      value = std::move(out);
    }
  } else if (value.is_structured()) {
    for (auto& child : value) fill_values(child, now);
  }
}

}  // namespace

Scenario parse_scenario(const json& document, const std::string& name) {
  if (!document.is_object()) throw std::runtime_error("a scenario must be a JSON object");
  Scenario scenario;
  scenario.name = name;
  // Folding comes before the emptiness test because a trigger of blanks would fold to nothing, and
  // with "contains" an empty trigger would match every message.
  if (!document.contains("trigger") || !document["trigger"].is_string() || folded(document["trigger"]).empty())
    throw std::runtime_error("\"trigger\" must be a non-empty text");
  scenario.trigger = folded(document["trigger"]);
  const std::string match = document.value("match", "exact");
  if (match != "exact" && match != "contains") throw std::runtime_error("\"match\" must be \"exact\" or \"contains\"");
  scenario.contains = match == "contains";
  if (!document.contains("events") || !document["events"].is_array() || document["events"].empty())
    throw std::runtime_error("\"events\" must be a non-empty list");
  for (std::size_t i = 0; i < document["events"].size(); ++i) {
    const json& entry = document["events"][i];
    const std::string where = "event " + std::to_string(i + 1);
    if (!entry.is_object()) throw std::runtime_error(where + " must be an object");
    // Each contains() counts as 0 or 1. scenario_steps depends on exactly one being there: it
    // takes an entry without "raw" or "close" to have "event".
    const int kinds = entry.contains("event") + entry.contains("raw") + entry.contains("close");
    if (kinds != 1) throw std::runtime_error(where + " needs exactly one of \"event\", \"raw\" or \"close\"");
    if (entry.contains("delay_ms") &&
        (!entry["delay_ms"].is_number_integer() || entry["delay_ms"] < 0 || entry["delay_ms"] > 600000))
      throw std::runtime_error(where + ": \"delay_ms\" must be 0 to 600000");
    if (entry.contains("raw") && !entry["raw"].is_string()) throw std::runtime_error(where + ": \"raw\" must be text");
    if (entry.contains("close") && (!entry["close"].is_number_integer() || !valid_close_code(entry["close"])))
      throw std::runtime_error(where + ": \"close\" must be a WebSocket close code");
    if (entry.contains("event")) {
      try {
        check_repeats(entry["event"]);
      } catch (const std::runtime_error& error) {
        throw std::runtime_error(where + ": " + error.what());
      }
    }
  }
  scenario.events = document["events"];
  return scenario;
}

std::vector<Step> scenario_steps(const Scenario& scenario) {
  // The clock is read once, so every "$in:N" of the scenario counts from the same moment; the
  // delays of earlier steps are not added.
  const std::int64_t now = storage::now_ms();
  std::vector<Step> steps;
  for (const json& entry : scenario.events) {
    Step step;
    step.delay_ms = entry.value("delay_ms", 0);
    if (entry.contains("raw")) {
      step.kind = Step::Kind::kRaw;
      step.raw = entry["raw"];
    } else if (entry.contains("close")) {
      step.kind = Step::Kind::kClose;
      step.close_code = entry["close"];
      step.close_reason = entry.value("reason", "");
    } else {
      step.event = entry["event"];
      fill_values(step.event, now);
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// Order decides precedence, since match takes the first hit: files come before the built-in
// scenarios. An empty path leaves only the built-in ones.
ScenarioLibrary::ScenarioLibrary(const std::filesystem::path& folder) {
  if (!folder.empty()) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) std::fprintf(stderr, "agent: cannot read the scenarios folder %s: %s\n", folder.c_str(), ec.message().c_str());
    // Directory order is unspecified; sorting makes the winner between two files with the same
    // trigger predictable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      try {
        // A file that could not be opened leaves empty text, which the parser rejects, so it is
        // reported and skipped like a malformed one.
        json document = json::parse(text.str());
        scenarios_.push_back(parse_scenario(document, file.filename().string()));
      } catch (const std::exception& error) {
        std::fprintf(stderr, "agent: skipped the scenario %s: %s\n", file.c_str(), error.what());
      }
    }
  }
  // Outside the try: an error in the built-in set is thrown out of the constructor.
  for (const json& document : json::parse(builtin_scenarios_json()))
    scenarios_.push_back(parse_scenario(document, "built-in"));
}

// The pointer leads into scenarios_, so it is good only while the library lives. "contains" looks
// for the trigger anywhere, even inside a longer word.
const Scenario* ScenarioLibrary::match(const std::string& message) const {
  const std::string text = folded(message);
  for (const Scenario& scenario : scenarios_)
    if (scenario.contains ? text.find(scenario.trigger) != std::string::npos : text == scenario.trigger)
      return &scenario;
  return nullptr;
}

}  // namespace velto::agent
