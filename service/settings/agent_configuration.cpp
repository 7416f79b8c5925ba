#include "settings/agent_configuration.h"

#include "http/http_error.h"
#include "http/json_body.h"
#include "settings/context_boot.h"
#include "settings/model_catalog.h"

namespace velto::settings {

namespace {

using nlohmann::json;

json body_of(const http::Request& request) { return http::JsonBody(request).object(); }

}  // namespace

void AgentConfiguration::register_routes(http::Router& router) {
  // The token names a profile; one deleted since it was issued has no settings to change.
  auto profile_of = [this](const http::Request& request) -> const http::AccessClaims& {
    const http::AccessClaims& who = *request.access;
    if (!profiles_.find(who.user_id, who.profile_id))
      throw http::bad_request("Select a profile before changing the assistant's settings.", "NO_PROFILE");
    return who;
  };

  router.add("GET", "/v1/agent/settings", [this, profile_of](http::Request& request) {
    return http::Response::envelope(agent_settings.read(profile_of(request).profile_id));
  });
  router.add("PUT", "/v1/agent/settings", [this, profile_of](http::Request& request) {
    const auto& who = profile_of(request);
    return http::Response::envelope(agent_settings.change(who.user_id, who.profile_id, body_of(request)));
  });

  router.add("GET", "/v1/agent/llm", [this, profile_of](http::Request& request) {
    return http::Response::envelope(models.read(profile_of(request).profile_id));
  });
  router.add("PUT", "/v1/agent/llm", [this, profile_of](http::Request& request) {
    const auto& who = profile_of(request);
    return http::Response::envelope(models.save(who.user_id, who.profile_id, model_choice_from(body_of(request))));
  });
  router.add("DELETE", "/v1/agent/llm", [this, profile_of](http::Request& request) {
    return http::Response::envelope(models.reset(profile_of(request).profile_id));
  });

  router.add("GET", "/v1/context/boot", [this, profile_of](http::Request& request) {
    const auto& who = profile_of(request);
    return http::Response::envelope({{"profile_block", profile_block(db_, profiles_, who)}});
  });

  // The public model list needs no token, like the service it stands in for.
  router.add("GET", "/models/api/v1/models", [](http::Request& request) {
    return http::Response::json({{"data", model_list(request.query_value("output_modalities").value_or(""))}});
  });
}

agent::TurnPreferences AgentConfiguration::for_turn(const std::string& profile_id) {
  return {models.model_of(profile_id), agent_settings.read(profile_id).value("reasoning_budget", "")};
}

}  // namespace velto::settings
