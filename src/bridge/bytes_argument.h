#pragma once
// Reads a command argument that carries file content. The page sends a Uint8Array,
// which the bridge turns into {"$veltoBytes": "<base64>"} because typed arrays do not
// survive the message channel; a plain array of numbers 0-255 is accepted too.
// Anything else, or a number outside 0-255, fails with a sentence naming the argument.
//
// Base64 content is neither copied nor decoded when it is read: filling tens of
// megabytes of fresh memory is slow enough (page faults) to freeze the window. The
// caller gets a handle on the engine's text, prepares a buffer of size() bytes off
// the main loop, then decodes into it a slice at a time on the main loop (where the
// engine may be touched), each slice reading only its own part of the text.
#include <cstdint>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "bridge_types.h"
#include "result.h"

namespace velto::arguments {

class Bytes {
 public:
  explicit Bytes(std::vector<std::uint8_t> copied);
  // `text` is a JavaScript string; fails when its length cannot be base64.
  static Result<Bytes> from_base64(JSCValue* text);

  std::size_t size() const { return size_; }

  // Copies out.size() bytes of the content, starting at `from`, into `out`.
  // Fails when the base64 text holds a character outside the alphabet.
  Result<Unit> copy_to(std::span<std::uint8_t> out, std::size_t from = 0) const;

 private:
  Bytes() = default;
  std::string base64_range(std::size_t first, std::size_t last) const;

  std::vector<std::uint8_t> copied_;
  std::shared_ptr<JSCValue> base64_;          // the engine's string
  std::shared_ptr<JSCValue> substring_;       // (s, a, b) => s.substring(a, b)
  std::size_t base64_length_ = 0;
  std::size_t size_ = 0;
};

Result<Bytes> bytes(const Args& args, std::string_view name);

}  // namespace velto::arguments
