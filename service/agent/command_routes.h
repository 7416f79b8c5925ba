#pragma once
// GET /api/agent/commands: the slash commands the agent offers the composer.

#include "http/router.h"

namespace velto::agent {

void register_command_routes(http::Router& router);

}  // namespace velto::agent
