/*
 * Turns the named arguments of a JavaScript call into C++ values, or into a failed Result whose
 * message names the argument. The typed readers follow one path: fetch the value, test whether it
 * is absent, test its type, then convert. Nothing is coerced, so a number given where text is
 * expected fails.
 */
#include "argument_readers.h"

#include <cmath>
#include <memory>

namespace velto::arguments {
namespace {

struct ValueDeleter {
  void operator()(JSCValue* value) const { g_object_unref(value); }
};
using Value = std::unique_ptr<JSCValue, ValueDeleter>;

// Takes over the reference that get returns and drops it when the reader ends, on early returns
// too.
Value read(const Args& args, std::string_view name) { return Value(args.get(name)); }

bool absent(JSCValue* value) { return jsc_value_is_undefined(value) || jsc_value_is_null(value); }

// The returned text belongs to the caller, so it is copied before it is freed; a null result
// becomes empty text.
std::string string_of(JSCValue* value) {
  gchar* text = jsc_value_to_string(value);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

}  // namespace

std::string missing(std::string_view name) { return "Missing argument `" + std::string(name) + "`."; }

std::string mistyped(std::string_view name, std::string_view expected) {
  return "Argument `" + std::string(name) + "` must be " + std::string(expected) + ".";
}

Result<std::string> text(const Args& args, std::string_view name) {
  const Value value = read(args, name);
  if (absent(value.get())) return Result<std::string>::fail(missing(name));
  if (!jsc_value_is_string(value.get())) return Result<std::string>::fail(mistyped(name, "text"));
  return string_of(value.get());
}

// Undefined and null both succeed as no value, which stays distinct from an empty text.
Result<std::optional<std::string>> optional_text(const Args& args, std::string_view name) {
  const Value value = read(args, name);
  if (absent(value.get())) return std::optional<std::string>();
  if (!jsc_value_is_string(value.get())) {
    return Result<std::optional<std::string>>::fail(mistyped(name, "text or null"));
  }
  return std::optional<std::string>(string_of(value.get()));
}

Result<std::int64_t> integer(const Args& args, std::string_view name) {
  const Value value = read(args, name);
  if (absent(value.get())) return Result<std::int64_t>::fail(missing(name));
  // Anything that is not a number becomes NaN, so the finite check below refuses it along with the
  // infinities.
  const double number = jsc_value_is_number(value.get()) ? jsc_value_to_double(value.get()) : NAN;
  // 2^63 is exactly representable; anything at or beyond it would overflow.
  constexpr double kLimit = 9223372036854775808.0;
  // The lower end is included because -2^63 itself fits. 3.0 passes as 3, and 3.5 is refused.
  if (!std::isfinite(number) || std::trunc(number) != number || number >= kLimit || number < -kLimit) {
    return Result<std::int64_t>::fail(mistyped(name, "a whole number"));
  }
  return static_cast<std::int64_t>(number);
}

// An empty array gives an empty list; one item that is not text fails the whole argument.
Result<std::vector<std::string>> text_list(const Args& args, std::string_view name) {
  const Value value = read(args, name);
  if (absent(value.get())) return Result<std::vector<std::string>>::fail(missing(name));
  if (!jsc_value_is_array(value.get())) {
    return Result<std::vector<std::string>>::fail(mistyped(name, "a list of texts"));
  }
  const Value length_value(jsc_value_object_get_property(value.get(), "length"));
  const auto length = static_cast<unsigned>(jsc_value_to_int32(length_value.get()));
  std::vector<std::string> items;
  items.reserve(length);
  for (unsigned i = 0; i < length; ++i) {
    const Value item(jsc_value_object_get_property_at_index(value.get(), i));
    if (!jsc_value_is_string(item.get())) {
      return Result<std::vector<std::string>>::fail(mistyped(name, "a list of texts"));
    }
    items.push_back(string_of(item.get()));
  }
  return items;
}

Result<nlohmann::json> json(const Args& args, std::string_view name) {
  const Value value = read(args, name);
  // A left-out argument reads as JSON null, so the caller cannot tell it from an explicit null.
  if (jsc_value_is_undefined(value.get())) return nlohmann::json(nullptr);
  gchar* encoded = jsc_value_to_json(value.get(), 0);
  if (encoded == nullptr) return Result<nlohmann::json>::fail(mistyped(name, "a JSON value"));
  // The last argument turns parse exceptions off, so bad text gives a discarded value and the
  // buffer is freed on both paths.
  nlohmann::json parsed = nlohmann::json::parse(encoded, nullptr, false);
  g_free(encoded);
  if (parsed.is_discarded()) return Result<nlohmann::json>::fail(mistyped(name, "a JSON value"));
  return parsed;
}

}  // namespace velto::arguments
