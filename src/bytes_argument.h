#pragma once
// Reads a command argument that carries file content. The page sends a Uint8Array,
// which the bridge turns into {"$veltoBytes": "<base64>"} because typed arrays do not
// survive the message channel; a plain array of numbers 0-255 is accepted too.
// Anything else, or a number outside 0-255, fails with a sentence naming the argument.
//
// Base64 content is not decoded when it is read: filling tens of megabytes of fresh
// memory is slow enough (page faults) to freeze the window. The caller gets a
// handle, prepares a buffer of size() bytes off the main loop, then decodes into it
// a slice at a time.
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "commands.h"
#include "result.h"

namespace velto::arguments {

class Bytes {
 public:
  explicit Bytes(std::vector<std::uint8_t> copied);
  // Fails when the text's length or padding cannot be base64.
  static Result<Bytes> from_base64(std::string text);

  std::size_t size() const { return size_; }

  // Copies out.size() bytes of the content, starting at `from`, into `out`.
  // Fails when the base64 text holds a character outside the alphabet.
  Result<Unit> copy_to(std::span<std::uint8_t> out, std::size_t from = 0) const;

 private:
  Bytes() = default;
  std::vector<std::uint8_t> copied_;
  std::string base64_;
  std::size_t size_ = 0;
};

Result<Bytes> bytes(const Args& args, std::string_view name);

}  // namespace velto::arguments
