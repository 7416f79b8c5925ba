#pragma once
// Digests of short secrets (six-digit codes) under a key from the data folder: a plain hash of
// a code with a million possible values is undone by trying them all, a keyed one is not
// without the key.

#include <string>
#include <string_view>

#include "crypto/key_file.h"

namespace velto::crypto {

class KeyedDigest {
 public:
  // `purpose` (exactly 8 characters) derives a key of its own from the folder's key, so this
  // never uses the same key as anything else.
  KeyedDigest(const KeyBytes& folder_key, const char (&purpose)[9]);

  std::string hex(std::string_view text) const;  // BLAKE2b-256, lower-case hex

 private:
  KeyBytes key_{};
};

}  // namespace velto::crypto
