// velto-service: the local Velto service. Parses flags, starts, prints where it listens
// (tests read that line to find ports picked with 0) and serves until stopped.

#include <sodium.h>

#include <cstdio>
#include <exception>

#include "app/options.h"
#include "app/service_app.h"

int main(int argc, char** argv) {
  if (sodium_init() < 0) {
    std::fprintf(stderr, "velto-service: the crypto library could not start.\n");
    return 1;
  }
  auto parsed = velto::app::parse_options({argv + 1, argv + argc}, VELTO_REPO_WEB_DIST);
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.failed ? stderr : stdout);
    return parsed.failed ? 2 : 0;
  }
  try {
    velto::app::ServiceApp app(*parsed.options);
    const auto& o = *parsed.options;
    std::printf("velto-service listening api=http://%s:%d web=http://%s:%d%s\n", o.host.c_str(), app.api_port(),
                o.host.c_str(), app.web_port(), o.dev ? " dev" : "");
    std::fflush(stdout);
    app.run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velto-service could not start: %s\n", error.what());
    return 1;
  }
  return 0;
}
