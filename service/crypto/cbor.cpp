/*
 * Decodes CBOR by recursive descent into a tree of CborValue. cbor_decode starts a Reader at depth
 * 0; item reads an initial byte, gets its argument from read_argument and calls itself for array
 * elements, map keys and map values, all advancing the same position. A failure at any level
 * passes up as nullopt, so no partial tree gets out.
 */
#include "crypto/cbor.h"

namespace velto::crypto {

namespace {

// Bounds the recursion and so the stack; the outermost item is depth 0.
constexpr int kMaxDepth = 16;
// Applies to each array or map by itself, not to the whole input.
constexpr std::uint64_t kMaxItems = 4096;

class Reader {
 public:
  explicit Reader(std::string_view input) : input_(input) {}
  std::size_t position() const { return pos_; }

  std::optional<CborValue> item(int depth) {
    if (depth > kMaxDepth || pos_ >= input_.size()) return std::nullopt;
    const auto initial = static_cast<unsigned char>(input_[pos_++]);
    // The top three bits are the type, the low five the info: 0xA2 gives major 5 and info 2, a map
    // of two pairs.
    const int major = initial >> 5;
    const int info = initial & 0x1f;
    if (major == 7) return simple(info);
    auto argument = read_argument(info);
    if (!argument) return std::nullopt;
    switch (major) {
      case 0:
        if (*argument > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return CborValue{static_cast<std::int64_t>(*argument)};
      case 1:
        if (*argument > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        // CBOR stores a negative as -1 - n, so argument 6 is -7. The limit above keeps the lowest
        // result at INT64_MIN, without overflow.
        return CborValue{-1 - static_cast<std::int64_t>(*argument)};
      case 2:
      case 3: {
        // Compared with the bytes left rather than added to pos_, so a huge length cannot wrap
        // around.
        if (*argument > input_.size() - pos_) return std::nullopt;
        std::string data(input_.substr(pos_, *argument));
        pos_ += *argument;
        if (major == 2) return CborValue{CborBytes{std::move(data)}};
        return CborValue{std::move(data)};
      }
      case 4: {
        if (*argument > kMaxItems) return std::nullopt;
        auto array = std::make_shared<CborArray>();
        for (std::uint64_t i = 0; i < *argument; ++i) {
          auto element = item(depth + 1);
          if (!element) return std::nullopt;
          array->push_back(std::move(*element));
        }
        return CborValue{array};
      }
      case 5: {
        if (*argument > kMaxItems) return std::nullopt;
        auto map = std::make_shared<CborMap>();
        for (std::uint64_t i = 0; i < *argument; ++i) {
          auto key = item(depth + 1);
          if (!key) return std::nullopt;
          CborKey map_key;
          // A key of any other type ends the decoding, as CborKey cannot hold it.
          if (auto* n = key->integer()) map_key = *n;
          else if (auto* t = key->text()) map_key = *t;
          else return std::nullopt;
          auto value = item(depth + 1);
          if (!value || map->count(map_key)) return std::nullopt;  // duplicate keys are malformed
          map->emplace(std::move(map_key), std::move(*value));
        }
        return CborValue{map};
      }
      default:
        return std::nullopt;  // tags are not used by authenticators for these structures
    }
  }

 private:
  std::optional<std::uint64_t> read_argument(int info) {
    if (info < 24) return static_cast<std::uint64_t>(info);
    int length = info == 24 ? 1 : info == 25 ? 2 : info == 26 ? 4 : info == 27 ? 8 : 0;
    // Info 28 to 31 all end up with length 0 and are refused here.
    if (length == 0 || input_.size() - pos_ < static_cast<std::size_t>(length)) return std::nullopt;  // 31: indefinite
    std::uint64_t value = 0;
    // Big-endian: the bytes 01 00 give 256.
    for (int i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(input_[pos_++]);
    return value;
  }

  std::optional<CborValue> simple(int info) {
    if (info == 20) return CborValue{false};
    if (info == 21) return CborValue{true};
    if (info == 22) return CborValue{nullptr};
    return std::nullopt;
  }

  std::string_view input_;
  std::size_t pos_ = 0;
};

}  // namespace

const CborValue* CborValue::at(const CborKey& key) const {
  const CborMap* m = map();
  if (!m) return nullptr;
  auto it = m->find(key);
  return it == m->end() ? nullptr : &it->second;
}

std::optional<CborValue> cbor_decode(std::string_view input, std::size_t* used) {
  Reader reader(input);
  auto value = reader.item(0);
  // On failure `used` keeps its old value, so look at the result first.
  if (value && used) *used = reader.position();
  return value;
}

}  // namespace velto::crypto
