/*
 * Connects the settings URLs to the stores that do the work. Each handler under /v1 first resolves
 * the caller's profile through profile_of, then calls a store or profile_block and wraps the
 * result in an envelope. The model list skips that step and replies with plain JSON. The handlers
 * keep references to the context's members, so the context must outlive the router.
 */
#include "settings/settings_routes.h"

#include "http/http_error.h"
#include "http/json_body.h"
#include "settings/agent_configuration.h"
#include "settings/context_boot.h"
#include "settings/model_catalog.h"

namespace velto::settings {

namespace {

using nlohmann::json;

json body_of(const http::Request& request) { return http::JsonBody(request).object(); }

}  // namespace

void register_settings_routes(http::Router& router, app::ServiceContext& context) {
  AgentSettingsStore& agent_settings = context.agent_configuration.agent_settings;
  ModelSettingsStore& models = context.agent_configuration.models;
  storage::Database& db = context.db;
  auth::ProfileStore& profiles = context.profiles;

  // The token names a profile; one deleted since it was issued has no settings to change.
  auto profile_of = [&profiles](const http::Request& request) -> const http::AccessClaims& {
    // Read without a check, so access must already be filled in when a handler calls this.
    const http::AccessClaims& who = *request.access;
    if (!profiles.find(who.user_id, who.profile_id))
      throw http::bad_request("Select a profile before changing the assistant's settings.", "NO_PROFILE");
    // A reference into the request, valid only as long as the request is.
    return who;
  };

  router.add("GET", "/v1/agent/settings", [&agent_settings, profile_of](http::Request& request) {
    return http::Response::envelope(agent_settings.read(profile_of(request).profile_id));
  });
  router.add("PUT", "/v1/agent/settings", [&agent_settings, profile_of](http::Request& request) {
    const auto& who = profile_of(request);
    return http::Response::envelope(agent_settings.change(who.user_id, who.profile_id, body_of(request)));
  });

  router.add("GET", "/v1/agent/llm", [&models, profile_of](http::Request& request) {
    return http::Response::envelope(models.read(profile_of(request).profile_id));
  });
  router.add("PUT", "/v1/agent/llm", [&models, profile_of](http::Request& request) {
    // The profile is checked before the body is read, so a deleted profile is reported ahead of a
    // bad body.
    const auto& who = profile_of(request);
    // model_choice_from throws before save is entered, so a refused body leaves the stored row
    // unchanged.
    return http::Response::envelope(models.save(who.user_id, who.profile_id, model_choice_from(body_of(request))));
  });
  router.add("DELETE", "/v1/agent/llm", [&models, profile_of](http::Request& request) {
    return http::Response::envelope(models.reset(profile_of(request).profile_id));
  });

  router.add("GET", "/v1/context/boot", [&db, &profiles, profile_of](http::Request& request) {
    const auto& who = profile_of(request);
    return http::Response::envelope({{"profile_block", profile_block(db, profiles, who)}});
  });

  // The public model list needs no token, like the service it stands in for.
  router.add("GET", "/models/api/v1/models", [](http::Request& request) {
    // Without the parameter the filter is empty and the whole list is returned.
    return http::Response::json({{"data", model_list(request.query_value("output_modalities").value_or(""))}});
  });
}


}  // namespace velto::settings
