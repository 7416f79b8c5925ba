#include "agent/scenario_library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "agent/builtin_scenarios.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

std::string folded(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string out = text.substr(begin, end - begin);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool valid_close_code(long long code) {
  // 1005 and 1015 are never sent on the wire; 1006 means "drop the connection" here.
  return (code >= 1000 && code <= 1014 && code != 1004 && code != 1005) || (code >= 3000 && code <= 4999);
}

void fill_times(json& value, std::int64_t now) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.rfind("$in:", 0) == 0) {
      try {
        value = storage::iso8601(now + std::stoll(text.substr(4)) * 1000);
      } catch (const std::exception&) {
        // not a number: left as written
      }
    }
  } else if (value.is_structured()) {
    for (auto& child : value) fill_times(child, now);
  }
}

}  // namespace

Scenario parse_scenario(const json& document, const std::string& name) {
  if (!document.is_object()) throw std::runtime_error("a scenario must be a JSON object");
  Scenario scenario;
  scenario.name = name;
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
    const int kinds = entry.contains("event") + entry.contains("raw") + entry.contains("close");
    if (kinds != 1) throw std::runtime_error(where + " needs exactly one of \"event\", \"raw\" or \"close\"");
    if (entry.contains("delay_ms") &&
        (!entry["delay_ms"].is_number_integer() || entry["delay_ms"] < 0 || entry["delay_ms"] > 600000))
      throw std::runtime_error(where + ": \"delay_ms\" must be 0 to 600000");
    if (entry.contains("raw") && !entry["raw"].is_string()) throw std::runtime_error(where + ": \"raw\" must be text");
    if (entry.contains("close") && (!entry["close"].is_number_integer() || !valid_close_code(entry["close"])))
      throw std::runtime_error(where + ": \"close\" must be a WebSocket close code");
  }
  scenario.events = document["events"];
  return scenario;
}

std::vector<Step> scenario_steps(const Scenario& scenario) {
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
      fill_times(step.event, now);
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

ScenarioLibrary::ScenarioLibrary(const std::filesystem::path& folder) {
  if (!folder.empty()) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) std::fprintf(stderr, "agent: cannot read the scenarios folder %s: %s\n", folder.c_str(), ec.message().c_str());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      try {
        json document = json::parse(text.str());
        scenarios_.push_back(parse_scenario(document, file.filename().string()));
      } catch (const std::exception& error) {
        std::fprintf(stderr, "agent: skipped the scenario %s: %s\n", file.c_str(), error.what());
      }
    }
  }
  for (const json& document : json::parse(builtin_scenarios_json()))
    scenarios_.push_back(parse_scenario(document, "built-in"));
}

const Scenario* ScenarioLibrary::match(const std::string& message) const {
  const std::string text = folded(message);
  for (const Scenario& scenario : scenarios_)
    if (scenario.contains ? text.find(scenario.trigger) != std::string::npos : text == scenario.trigger)
      return &scenario;
  return nullptr;
}

}  // namespace velto::agent
