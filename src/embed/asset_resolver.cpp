/*
 * Finds the packaged file for a request path by first bringing the path into the table's form,
 * with a leading slash and a file name, and then trying the exact key before the fallbacks.
 */
#include "asset_resolver.h"

#include <string>

#include "logging.h"

namespace velto {

const assets::Asset* resolve_asset(std::string_view requested) {
  std::string path(requested);
  // An empty path becomes "index.html" here, so front() below always has a character to read.
  // "docs/" turns into "docs/index.html" and then "/docs/index.html".
  if (path.empty() || path.back() == '/') path += "index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');

  if (const assets::Asset* asset = assets::find(path)) return asset;

  struct Candidate {
    std::string lookup;  // the table key
    std::string shown;   // how the log line names it
  };
  const Candidate candidates[] = {
      {path + ".html", path + ".html"},
      {path + "/index.html", path + "/index.html"},
      {"/index.html", "index.html"},
  };
  for (const Candidate& candidate : candidates) {
    logging::debug(logging::kApp, "Asset `" + path + "` not found; fallback to " + candidate.shown);
    if (const assets::Asset* asset = assets::find(candidate.lookup)) return asset;
  }
  return nullptr;
}

}  // namespace velto
