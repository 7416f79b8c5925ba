/*
 * Serves the profile endpoints of a signed-in user. Each handler first resolves the session with
 * require_signed_in, and those that name a profile pass its id through owned_profile before
 * changing anything. The active profile is stored on the session, and active_profile resolves it
 * with a fallback to the default.
 */
#include "auth/profile_routes.h"

#include "auth/account_fields.h"
#include "auth/session_lookup.h"
#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

constexpr long kProfileNameMax = 80;

// Ids in paths are opaque to clients but ours are ULIDs: anything else (slashes, "..",
// quotes) is refused before it reaches a query.
Profile owned_profile(app::ServiceContext& ctx, const SignedIn& who, const std::string& id) {
  if (!crypto::is_ulid(id)) throw http::bad_request("That profile id is not valid.", "INVALID_ID");
  // Searching by user and id together gives someone else's profile the same 404 as one that does
  // not exist.
  auto profile = ctx.profiles.find(who.user.id, id);
  if (!profile) throw http::HttpError(404, "PROFILE_NOT_FOUND", "Profile not found.");
  return *profile;
}

http::Response profile_reply(const Profile& profile) { return http::Response::json({{"profile", profile_json(profile)}}); }

http::Response list_profiles(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  nlohmann::json profiles = nlohmann::json::array();
  for (const Profile& profile : ctx.profiles.list(who.user.id)) profiles.push_back(profile_json(profile));
  auto active = active_profile(ctx, who.session);
  // activeProfileId is null only when active_profile finds neither the session's choice nor a
  // profile to fall back on.
  return http::Response::json(
      {{"profiles", profiles}, {"activeProfileId", active ? nlohmann::json(active->id) : nlohmann::json(nullptr)}});
}

http::Response create_profile(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  http::JsonBody body(request);
  const std::string name = required_name(body.required_string("name", "Name"), "Name", kProfileNameMax);
  // Profiles made here are never the default, and creating one does not switch the session to it.
  return profile_reply(ctx.profiles.create(who.user.id, name, false));
}

http::Response switch_profile(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  http::JsonBody body(request);
  // The ownership check has to precede the write, since set_active_profile is given only the
  // session and the profile id.
  const Profile profile = owned_profile(ctx, who, body.required_string("profileId", "Profile id"));
  ctx.sessions.set_active_profile(who.session.id, profile.id);
  return profile_reply(profile);
}

http::Response rename_profile(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  // ProfileStore::rename updates by id alone, so this lookup is what confines the change to the
  // user's own profiles.
  Profile profile = owned_profile(ctx, who, request.params.at("id"));
  http::JsonBody body(request);
  profile.name = required_name(body.required_string("name", "Name"), "Name", kProfileNameMax);
  // The reply is built from the local copy, which already carries the new name, so no second read
  // is needed.
  ctx.profiles.rename(profile.id, profile.name);
  return profile_reply(profile);
}

http::Response complete_onboarding(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  const Profile profile = owned_profile(ctx, who, request.params.at("id"));
  ctx.profiles.mark_onboarded(profile.id);
  // Read again because the store decides which completion time stands: on a repeated call the
  // reply shows the first time, not the present one.
  return profile_reply(*ctx.profiles.find(who.user.id, profile.id));
}

}  // namespace

std::optional<Profile> active_profile(app::ServiceContext& ctx, const Session& session) {
  // A session may hold no choice, or an id that no longer resolves for this user; both cases fall
  // through to the default.
  if (session.active_profile_id)
    if (auto profile = ctx.profiles.find(session.user_id, *session.active_profile_id)) return profile;
  return ctx.profiles.default_profile(session.user_id);
}

void register_profile_routes(http::Router& router, app::ServiceContext& ctx) {
  // Adapts a plain handler function to the router's one-argument form. The context is captured by
  // reference, so it must outlive the router.
  auto bind = [&ctx](http::Response (*handler)(app::ServiceContext&, http::Request&)) {
    return [&ctx, handler](http::Request& request) { return handler(ctx, request); };
  };
  router.add("GET", "/api/auth/profiles", bind(list_profiles));
  router.add("POST", "/api/auth/profiles", bind(create_profile));
  router.add("POST", "/api/auth/profiles/switch", bind(switch_profile));
  router.add("PATCH", "/api/auth/profiles/:id", bind(rename_profile));
  router.add("POST", "/api/auth/profiles/:id/onboarded", bind(complete_onboarding));
}

}  // namespace velto::auth
