/*
 * Turns a command argument into a handle on file content and decodes any part of it on request.
 * bytes() sorts the argument into tagged base64 text, which stays in the engine, or a list of
 * numbers, which is parsed into a vector at once. Only the length of base64 text is checked at
 * that point; a bad character shows up later, when copy_to decodes the group that holds it. size_
 * is the decoded length in both cases, and copy_to checks each request against it.
 */
#include "bytes_argument.h"

#include <cstring>
#include <string>

#include "argument_readers.h"

namespace velto::arguments {
namespace {

struct ValueDeleter {
  void operator()(JSCValue* value) const { g_object_unref(value); }
};
using Value = std::unique_ptr<JSCValue, ValueDeleter>;

constexpr std::string_view kExpected = "a Uint8Array or a list of byte values from 0 to 255";

// The JSON form of a list of small whole numbers is digits and commas only; anything
// else (fractions, negatives, exponents, texts, null for NaN and holes) is refused.
// One JSON.stringify costs far less than reading each element through the engine
// (about 1 µs per element).
bool parse_byte_list(std::string_view json, std::vector<std::uint8_t>& out) {
  if (json.size() < 2 || json.front() != '[' || json.back() != ']') return false;
  if (json.size() == 2) return true;
  // An element takes at least one digit and one separator, so half the length is enough room:
  // "[1,2,3]" has 7 characters and reserves 3.
  out.reserve(json.size() / 2);
  std::size_t at = 1;
  for (;;) {
    unsigned number = 0;
    std::size_t digits = 0;
    while (at < json.size() && json[at] >= '0' && json[at] <= '9' && digits < 4) {
      number = number * 10 + static_cast<unsigned>(json[at++] - '0');
      ++digits;
    }
    if (digits == 0 || number > 255 || at >= json.size()) return false;
    out.push_back(static_cast<std::uint8_t>(number));
    const char separator = json[at++];
    if (separator == ']') return at == json.size();
    if (separator != ',') return false;
  }
}

}  // namespace

// size_ is declared after copied_, so it is read from the member once that holds the content.
Bytes::Bytes(std::vector<std::uint8_t> copied) : copied_(std::move(copied)), size_(copied_.size()) {}

Result<Bytes> Bytes::from_base64(JSCValue* text) {
  JSCContext* context = jsc_value_get_context(text);
  const Value length_of(jsc_context_evaluate(context, "(s) => s.length", -1));
  const Value length(jsc_value_function_call(length_of.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
  const double chars = jsc_value_to_double(length.get());
  // Written as a negation so that NaN fails too. bytes() replaces the empty error text with one
  // that names the argument.
  if (!(chars >= 0) || static_cast<std::size_t>(chars) % 4 != 0) return Result<Bytes>::fail("");

  Bytes bytes;
  bytes.base64_.reset(static_cast<JSCValue*>(g_object_ref(text)), g_object_unref);
  bytes.substring_.reset(jsc_context_evaluate(context, "(s, a, b) => s.substring(a, b)", -1), g_object_unref);
  bytes.base64_length_ = static_cast<std::size_t>(chars);
  // Only the last two characters leave the engine. Eight characters ending in "==" give 8 / 4 * 3
  // - 2 = 4 bytes.
  const std::string tail = bytes.base64_length_ >= 2 ? bytes.base64_range(bytes.base64_length_ - 2, bytes.base64_length_) : "";
  const std::size_t padding = tail == "==" ? 2 : (tail.size() == 2 && tail[1] == '=') ? 1 : 0;
  bytes.size_ = bytes.base64_length_ / 4 * 3 - padding;
  return bytes;
}

std::string Bytes::base64_range(std::size_t first, std::size_t last) const {
  const Value part(jsc_value_function_call(substring_.get(), JSC_TYPE_VALUE, base64_.get(), G_TYPE_DOUBLE,
                                           static_cast<double>(first), G_TYPE_DOUBLE, static_cast<double>(last),
                                           G_TYPE_NONE));
  gchar* text = jsc_value_to_string(part.get());
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Result<Unit> Bytes::copy_to(std::span<std::uint8_t> out, std::size_t from) const {
  if (from > size_ || out.size() > size_ - from) return Result<Unit>::fail("The file's content is shorter than expected.");
  if (out.empty()) return Unit{};
  if (!base64_) {
    std::memcpy(out.data(), copied_.data() + from, out.size());
    return Unit{};
  }
  // Every 4 characters carry 3 bytes: read and decode only the groups that cover the slice.
  const std::size_t end = from + out.size();
  // For 4 bytes from offset 4, end is 8, the groups are 1 and 2, and characters 4 to 11 are
  // fetched.
  const std::size_t first_group = from / 3;
  const std::size_t last_group = (end + 2) / 3;
  const std::string text = base64_range(first_group * 4, last_group * 4);
  // A failed conversion gives an empty text and a non-ASCII character takes several bytes, so
  // either shows up as a wrong length. The loop below relies on four chars for each group.
  if (text.size() != (last_group - first_group) * 4) {
    return Result<Unit>::fail("The file's content arrived damaged. Try again.");
  }
  std::size_t written = 0;
  for (std::size_t group = first_group; group < last_group; ++group) {
    const char* chars = text.data() + (group - first_group) * 4;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      // Character i completes byte i - 1 of its group, so "=" is accepted only where that byte
      // lies past the end. With size_ 4, group 1 may have it at i = 2 and 3 (bytes 4 and 5). For i
      // = 0 the index can wrap in group 0, which the i >= 2 test keeps out of play.
      const std::size_t byte_index = group * 3 + static_cast<std::size_t>(i) - 1;
      const bool padding_allowed = i >= 2 && byte_index >= size_;
      const int value = (padding_allowed && chars[i] == '=') ? 0 : sextet(chars[i]);
      if (value < 0) return Result<Unit>::fail("The file's content arrived damaged. Try again.");
      bits = bits << 6 | static_cast<std::uint32_t>(value);
    }
    for (int i = 0; i < 3; ++i) {
      const std::size_t at = group * 3 + static_cast<std::size_t>(i);
      if (at >= from && at < end) out[written++] = static_cast<std::uint8_t>(bits >> (16 - 8 * i));
    }
  }
  return Unit{};
}

Result<Bytes> bytes(const Args& args, std::string_view name) {
  const Value value(args.get(name));
  if (jsc_value_is_undefined(value.get()) || jsc_value_is_null(value.get())) return Result<Bytes>::fail(missing(name));

  if (jsc_value_is_object(value.get()) && jsc_value_object_has_property(value.get(), "$veltoBytes")) {
    const Value encoded(jsc_value_object_get_property(value.get(), "$veltoBytes"));
    if (!jsc_value_is_string(encoded.get())) return Result<Bytes>::fail(mistyped(name, kExpected));
    auto decoded = Bytes::from_base64(encoded.get());
    if (!decoded.ok()) return Result<Bytes>::fail(mistyped(name, kExpected));
    return decoded;
  }

  if (!jsc_value_is_array(value.get())) return Result<Bytes>::fail(mistyped(name, kExpected));
  gchar* json = jsc_value_to_json(value.get(), 0);
  if (json == nullptr) {
    // The failed conversion leaves its exception on the context; it is cleared so that it does not
    // linger there after the argument has been refused.
    jsc_context_clear_exception(jsc_value_get_context(value.get()));
    return Result<Bytes>::fail(mistyped(name, kExpected));
  }
  std::vector<std::uint8_t> out;
  const bool parsed = parse_byte_list(json, out);
  g_free(json);
  if (!parsed) return Result<Bytes>::fail(mistyped(name, kExpected));
  return Bytes(std::move(out));
}

}  // namespace velto::arguments
