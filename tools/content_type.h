#pragma once
// The Content-Type each packaged file is served with, chosen by its extension.
// Scripts must carry a script type: under nosniff an opaque byte stream would not run,
// and a module worker (.mjs) would not load at all.
#include <string_view>

namespace velto::assets {

std::string_view content_type_for(std::string_view path) noexcept;

}  // namespace velto::assets
