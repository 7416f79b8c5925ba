#pragma once
// /dev: the mailbox tests read and the fault control. Registered only with --dev, and
// answered only to callers on this computer.

#include "dev/fault_injector.h"
#include "http/router.h"
#include "mail/mailer.h"

namespace velto::dev {

void register_dev_routes(http::Router& router, mail::Mailer& mailer, FaultInjector& faults);

}  // namespace velto::dev
