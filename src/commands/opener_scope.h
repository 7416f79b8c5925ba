#pragma once
// The page may ask the shell to open only web, mail and phone links: nothing
// that would start a program or open a local file.
#include <string_view>

namespace velto {

// True for URLs starting "http://", "https://", "mailto:" or "tel:" (scheme
// compared without regard to case).
bool opener_allows(std::string_view url);

}  // namespace velto
