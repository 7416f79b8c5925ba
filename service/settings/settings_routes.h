#pragma once
// The settings family: the agent settings and the model settings (/v1/agent/settings,
// /v1/agent/llm), what the agent is told about the user on every reply (/v1/context/boot) and
// the model list the model switcher offers (/models/api/v1/models).

#include "app/service_context.h"
#include "http/router.h"

namespace velto::settings {

void register_settings_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::settings
