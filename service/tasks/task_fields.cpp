/*
 * Turns single json values from a request into checked task fields, throwing a bad request with a
 * readable message when one does not fit. Nothing is stored here, so callers can check every field
 * before they save. Null means "no value" for the description, due date, category and repeat, and
 * is refused for the title, priority and amount.
 */
#include "tasks/task_fields.h"

#include <algorithm>

#include "http/http_error.h"
#include "http/trimmed.h"

namespace velto::tasks {

using nlohmann::json;

std::string title_field(const json& value, const char* what) {
  if (!value.is_string() || http::trimmed(value.get<std::string>()).empty())
    throw http::bad_request(std::string(what) + " needs a title.");
  std::string title = http::trimmed(value.get<std::string>());
  // The limit applies to the trimmed title, whereas description_field measures its text before
  // trimming.
  if (title.size() > kTitleMax) throw http::bad_request(std::string(what) + "'s title is longer than 500 characters.");
  return title;
}

std::optional<std::string> description_field(const json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string() || value.get<std::string>().size() > kDescriptionMax)
    throw http::bad_request("The description must be text of at most 20000 characters.");
  std::string text = http::trimmed(value.get<std::string>());
  // Blank text is stored as no description, so there is one form of "none".
  if (text.empty()) return std::nullopt;
  return text;
}

std::int64_t priority_field(const json& value) {
  // A number written with a fraction, even 2.0, is not an integer to the json library and is
  // refused.
  if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 3)
    throw http::bad_request("Priority must be from 0 to 3.");
  return value.get<std::int64_t>();
}

std::optional<std::int64_t> due_field(const json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_number_integer() || value.get<long long>() < 0)
    throw http::bad_request("The due date must be a time in milliseconds.");
  return value.get<std::int64_t>();
}

std::optional<std::string> category_field(const json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string() || !is_slug(value.get<std::string>()))
    throw http::bad_request("The category must be a category name such as finance.");
  return value.get<std::string>();
}

json repeat_field(const json& value) {
  if (value.is_null()) return nullptr;
  // Exactly one key is allowed, so days and months cannot be combined. The minimum of 1 keeps the
  // next due time later than the last.
  if (value.is_object() && value.size() == 1) {
    for (const char* unit : {"every_days", "every_months"}) {
      const json n = value.value(unit, json());
      if (n.is_number_integer() && n.get<long long>() >= 1 && n.get<long long>() <= 3650) return {{unit, n}};
    }
  }
  throw http::bad_request("Repeat must be null, every_days or every_months with a whole number from 1.");
}

std::int64_t amount_field(const json& value) {
  if (!value.is_number_integer() || value.get<long long>() < 1) throw http::bad_request("Enter a whole amount.");
  // Tested apart from the minimum so that the message can name the limit.
  if (value.get<long long>() > kPaymentStepMaxInr)
    throw http::bad_request("Enter a whole amount up to ₹" + std::to_string(kPaymentStepMaxInr) + ".");
  return value.get<std::int64_t>();
}

bool is_slug(const std::string& text) {
  // Capitals, spaces and accented letters are refused: "home-loan" passes, "Home loan" does not.
  return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace velto::tasks
