#pragma once
// GET /v1/agent/contacts (the profile's directory) and GET /v1/agent/contacts/requests
// (connection requests waiting for an answer; the People entry counts them).

#include "contacts/contact_store.h"
#include "http/router.h"

namespace velto::contacts {

void register_contact_routes(http::Router& router, ContactStore& contacts);

}  // namespace velto::contacts
