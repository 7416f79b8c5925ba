#pragma once
// GET /v1/agent/contacts (the profile's directory) and GET /v1/agent/contacts/requests
// (connection requests waiting for an answer; the People entry counts them).

#include "app/service_context.h"
#include "http/router.h"

namespace velto::contacts {

void register_contact_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::contacts
