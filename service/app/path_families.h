#pragma once
// Every path family of the API port, each registering its routes through the one signature
// below. A new family is a folder with such a function, listed in path_families.cpp.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::app {

using RegisterRoutes = void (*)(http::Router& router, ServiceContext& context);

// The families every start serves, then (with --dev) the test helpers: mailbox, faults, seeds.
void register_path_families(http::Router& router, ServiceContext& context);

}  // namespace velto::app
