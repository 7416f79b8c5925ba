#pragma once
// Which packaged file answers a request path. Screens are hash routes, so the
// page itself is always "/"; the fallbacks only guard against stray paths, and
// an unknown path never fails while the table holds index.html.
#include <string_view>

#include "asset_table.h"

namespace velto {

// Looks `path` up, then `path`.html, `path`/index.html and finally index.html,
// logging each step at debug level. nullptr only when even index.html is absent.
const assets::Asset* resolve_asset(std::string_view path);

}  // namespace velto
