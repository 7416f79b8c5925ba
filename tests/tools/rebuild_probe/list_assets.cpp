// Prints "<path> <original size>" for every asset of the table it was built with.
#include <cstdio>

#include "asset_table.h"

int main() {
  for (const velto::assets::Asset& a : velto::assets::all())
    std::printf("%.*s %zu\n", static_cast<int>(a.path.size()), a.path.data(), a.size);
}
