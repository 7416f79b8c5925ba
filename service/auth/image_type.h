#pragma once
// What kind of image a file is, judged by its first bytes (never by the name or the type the
// uploader claims): JPEG, PNG and WebP are the photo formats the interface offers.

#include <optional>
#include <string_view>

namespace velto::auth {

struct ImageType {
  const char* extension;     // "jpg", "png", "webp"
  const char* content_type;  // "image/jpeg", ...
};

std::optional<ImageType> sniff_image_type(std::string_view bytes);
// The type a stored avatar's extension stands for.
std::optional<ImageType> image_type_for_extension(std::string_view extension);

}  // namespace velto::auth
