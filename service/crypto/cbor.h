#pragma once
// A small CBOR (RFC 8949) reader for what authenticators send: attestation objects and
// COSE keys. Definite lengths only, nesting capped; anything else is refused, never guessed.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::crypto {

struct CborValue;
using CborArray = std::vector<CborValue>;
// Keys are integers or text (COSE keys use integers, attestation objects text).
using CborKey = std::variant<std::int64_t, std::string>;
using CborMap = std::map<CborKey, CborValue>;

struct CborBytes {
  std::string data;
};

struct CborValue {
  // Integers, byte strings, text, arrays, maps, booleans, null.
  std::variant<std::int64_t, CborBytes, std::string, std::shared_ptr<CborArray>, std::shared_ptr<CborMap>, bool,
               std::nullptr_t>
      value;

  const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value); }
  const std::string* bytes() const {
    auto* b = std::get_if<CborBytes>(&value);
    return b ? &b->data : nullptr;
  }
  const std::string* text() const { return std::get_if<std::string>(&value); }
  const CborMap* map() const {
    auto* m = std::get_if<std::shared_ptr<CborMap>>(&value);
    return m ? m->get() : nullptr;
  }
  // The entry under `key` of a map; null when this is no map or the key is missing.
  const CborValue* at(const CborKey& key) const;
};

// Decodes one item from the front of `input` and reports how many bytes it used (authenticator
// data carries a COSE key followed by more bytes). Nothing when malformed or unsupported.
std::optional<CborValue> cbor_decode(std::string_view input, std::size_t* used = nullptr);

}  // namespace velto::crypto
