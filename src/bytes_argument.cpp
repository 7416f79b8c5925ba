/*
 * Reads an argument that carries file content, either base64 text in a tagged object or a list of
 * numbers, and copies any stretch of its bytes out. bytes() picks the form and builds a Bytes that
 * owns its content: the text as it came, or the parsed numbers. Text is decoded in copy_to alone,
 * group by group, so a character outside the alphabet is reported there and not by bytes().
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
  out.reserve(json.size() / 2);
  std::size_t at = 1;
  for (;;) {
    unsigned number = 0;
    std::size_t digits = 0;
    // Stopping after four digits keeps number at 9999 or below, so a long run of digits cannot
    // overflow before the range check refuses it.
    while (at < json.size() && json[at] >= '0' && json[at] <= '9' && digits < 4) {
      number = number * 10 + static_cast<unsigned>(json[at++] - '0');
      ++digits;
    }
    if (digits == 0 || number > 255 || at >= json.size()) return false;
    out.push_back(static_cast<std::uint8_t>(number));
    const char separator = json[at++];
    // The closing bracket has to be the last character; one met earlier is refused.
    if (separator == ']') return at == json.size();
    if (separator != ',') return false;
  }
}

}  // namespace

Bytes::Bytes(std::vector<std::uint8_t> copied) : copied_(std::move(copied)), size_(copied_.size()) {}

Result<Bytes> Bytes::from_base64(std::string text) {
  if (text.size() % 4 != 0) return Result<Bytes>::fail("");
  // Up to two trailing "=" are counted. "QUI=" has one, so size_ is 4 / 4 * 3 - 1 = 2.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  Bytes bytes;
  bytes.size_ = text.size() / 4 * 3 - padding;
  bytes.base64_ = std::move(text);
  return bytes;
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
  // Subtracting after the first test cannot wrap below zero, while from + out.size() could
  // overflow.
  if (from > size_ || out.size() > size_ - from) return Result<Unit>::fail("The file's content is shorter than expected.");
  if (out.empty()) return Unit{};
  // Empty text has size_ 0, so a request on it has already been answered or refused above.
  if (base64_.empty()) {
    std::memcpy(out.data(), copied_.data() + from, out.size());
    return Unit{};
  }
  // Every 4 characters carry 3 bytes: decode the groups that cover the slice.
  const std::size_t end = from + out.size();
  std::size_t written = 0;
  for (std::size_t group = from / 3; group * 3 < end; ++group) {
    const char* chars = base64_.data() + group * 4;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t byte_index = group * 3 + static_cast<std::size_t>(i) - 1;
      // A "=" at i = 0 or 1 is refused even at the end, since those two characters carry the
      // group's first byte. "A===" therefore passes from_base64 and fails here.
      const bool padding_allowed = i >= 2 && byte_index >= size_;
      const int value = (padding_allowed && chars[i] == '=') ? 0 : sextet(chars[i]);
      if (value < 0) return Result<Unit>::fail("The file's content arrived damaged. Try again.");
      bits = bits << 6 | static_cast<std::uint32_t>(value);
    }
    for (int i = 0; i < 3; ++i) {
      const std::size_t at = group * 3 + static_cast<std::size_t>(i);
      // bits holds the three bytes with the first on top, so the shifts are 16, 8 and 0. The test
      // drops bytes outside the slice: with from 1 and end 3, byte 0 is skipped.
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
    gchar* text = jsc_value_to_string(encoded.get());
    auto decoded = Bytes::from_base64(text);
    // from_base64 has been given its own std::string, so the engine's copy can go.
    g_free(text);
    if (!decoded.ok()) return Result<Bytes>::fail(mistyped(name, kExpected));
    return decoded;
  }

  if (!jsc_value_is_array(value.get())) return Result<Bytes>::fail(mistyped(name, kExpected));
  gchar* json = jsc_value_to_json(value.get(), 0);
  if (json == nullptr) {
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
