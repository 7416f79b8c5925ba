// velto: the desktop shell. `--dev` loads the interface from its development
// server on port 1420 (development builds only; a release build ignores it);
// `--automation` lets WebKitWebDriver drive the window.
#include "app.h"

int main(int argc, char** argv) { return velto::run_app(argc, argv); }
