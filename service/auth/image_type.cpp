/*
 * Maps leading bytes or a file extension to one entry of a fixed set of image formats, and to
 * nothing for the rest. Only the signature is examined, so a match does not prove that the image
 * decodes.
 */
#include "auth/image_type.h"

namespace velto::auth {

namespace {

constexpr ImageType kJpeg{"jpg", "image/jpeg"};
constexpr ImageType kPng{"png", "image/png"};
constexpr ImageType kWebp{"webp", "image/webp"};

bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<ImageType> sniff_image_type(std::string_view bytes) {
  if (starts_with(bytes, std::string_view("\xFF\xD8\xFF", 3))) return kJpeg;
  if (starts_with(bytes, std::string_view("\x89PNG\r\n\x1A\n", 8))) return kPng;
  // Bytes 4 to 7 hold the RIFF size and are skipped. The length test comes first because substr(8)
  // throws on input shorter than 8 bytes.
  if (bytes.size() >= 12 && starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return kWebp;
  return std::nullopt;
}

std::optional<ImageType> image_type_for_extension(std::string_view extension) {
  for (const ImageType& type : {kJpeg, kPng, kWebp})
    if (extension == type.extension) return type;
  return std::nullopt;
}

}  // namespace velto::auth
