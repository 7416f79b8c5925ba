#pragma once
// /dev: the mailbox tests read and the fault control. Registered only with --dev, and
// answered only to callers on this computer.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::dev {

void register_dev_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::dev
