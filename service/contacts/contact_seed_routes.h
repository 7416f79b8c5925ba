#pragma once
// --dev only: POST /dev/seed/contacts and POST /dev/seed/contact-requests put directory
// rows and waiting connection requests into the calling account's active profile.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::contacts {

void register_contact_seed_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::contacts
