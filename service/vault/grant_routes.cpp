// /v1/data/grants and /v1/data/propagation: sharing everything that matches a scope with
// one contact, what others granted the caller, and the jobs that extend dynamic grants.

#include "http/http_error.h"
#include "http/json_body.h"
#include "vault/owned_records.h"
#include "vault/shared_item.h"
#include "vault/vault_routes.h"

namespace velto::vault {

namespace {

// Filters the owner's readable items through scope_matches, so the preview and the reply to a new
// grant list the same items for the same scope.
nlohmann::json matches_json(Vault& vault, const Owner& owner, const GrantScope& scope) {
  nlohmann::json out = nlohmann::json::array();
  for (const VaultItem& item : vault.items.readable_items(owner))
    if (scope_matches(scope, item))
      out.push_back({{"resource_type", "vault_item"},
                     {"resource_id", item.id},
                     {"name", item.name},
                     {"category", item.category ? nlohmann::json(*item.category) : nlohmann::json(nullptr)},
                     {"tags", item.tags}});
  return out;
}

}  // namespace

// The handlers keep references to vault and ctx, so both must outlive the router.
void register_grant_routes(http::Router& router, app::ServiceContext& ctx, Vault& vault) {
  router.add("GET", "/v1/data/grants/preview", [&vault](http::Request& request) {
    const auto match = request.query_value("match").value_or("any");
    // A missing match parameter and an empty one both count as "any".
    if (!match.empty() && match != "any") throw http::bad_request("Scope rules can only match \"any\".", "INVALID_QUERY");
    // Builds the scope directly instead of through parse_scope_rules, so a preview with nothing
    // chosen returns an empty list where creating such a grant is a 400.
    const GrantScope scope{split_list(request.query_value("tags").value_or("")),
                           split_list(request.query_value("categories").value_or("")),
                           split_list(request.query_value("folder_ids").value_or(""))};
    return http::Response::envelope(matches_json(vault, owner_of(request), scope));
  });

  router.add("POST", "/v1/data/grants", [&vault, &ctx](http::Request& request) {
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    const std::string recipient = body.required_string("recipient_id", "Recipient");
    const std::string scope_type = body.required_string("scope_type", "Scope type");
    if (scope_type != "dynamic" && scope_type != "static")
      throw http::bad_request("Scope type must be dynamic or static.", "INVALID_FIELD");
    const GrantScope scope = parse_scope_rules(body.raw("scope_rules"));
    if (!ctx.users.find_by_id(recipient)) throw http::not_found("No Velto account found for that recipient.");
    if (recipient == owner.user_id) throw http::bad_request("You cannot share with yourself.", "SHARE_WITH_SELF");
    // Writes the grant alone. The matches in the reply are not shared yet; each becomes a share
    // when it is posted to the grant's resources.
    const Grant grant = vault.grants.create(owner, recipient, scope_type, scope);
    return http::Response::envelope({{"grant", grant_json(grant)}, {"matches", matches_json(vault, owner, scope)}}, 201);
  });

  router.add("POST", "/v1/data/grants/:id/resources", [&vault](http::Request& request) {
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    // Looks the grant up by owner as well as id, so another user's grant gives the same 404 as one
    // that does not exist.
    auto grant = vault.grants.find(owner, request.params["id"]);
    if (!grant) throw http::not_found("This share was not found.");
    if (body.required_string("resource_type", "Resource type") != "vault_item")
      throw http::bad_request("Only vault items can be shared.", "INVALID_FIELD");
    const VaultItem item = require_item(vault, owner, body.required_string("resource_id", "Resource"));
    // The item is named directly here and does not pass through scope_matches, so the ban on
    // secret kinds has to be repeated.
    if (is_secret_kind(item.kind))
      throw http::bad_request("Credentials and secrets are only shared one at a time.", "SECRET_NOT_SHAREABLE");
    // Posting the same item again returns the share that already exists, with its first id and
    // creation time.
    return http::Response::envelope(grant_share_json(vault.grants.add_item(grant->id, item.id)), 201);
  });

  router.add("GET", "/v1/data/grants/received", [&vault](http::Request& request) {
    nlohmann::json out = nlohmann::json::array();
    for (const ReceivedGrantShare& received : vault.grants.received(owner_of(request).user_id))
      out.push_back(received_grant_json(received));
    return http::Response::envelope(out);
  });

  router.add("GET", "/v1/data/grants/received/:share/item", [&vault](http::Request& request) {
    // This lookup ties the share to the caller and must come first: the item belongs to someone
    // else, so it is then fetched by id with no owner to check against.
    auto received = vault.grants.find_received(owner_of(request).user_id, request.params["share"]);
    if (!received) throw http::not_found("Shared item not found.");
    auto item = vault.items.find_any(received->share.item_id);
    // Covers an item that disappears between the two lookups, with the same reply as an unknown
    // share.
    if (!item) throw http::not_found("Shared item not found.");
    // Takes only the inner share object; item_name and category are left out because the item is
    // sent beside it.
    return http::Response::envelope({{"item", shared_item_json(vault, *item)}, {"share", received_grant_json(*received)["share"]}});
  });

  router.add("GET", "/v1/data/propagation/pending", [&vault](http::Request& request) {
    nlohmann::json out = nlohmann::json::array();
    for (const PropagationJob& job : vault.grants.pending_jobs(owner_of(request))) out.push_back(propagation_job_json(job));
    return http::Response::envelope(out);
  });

  // Turns a queued match into a real share. The grant and item ids come from the stored job, found
  // through the caller's own grants, and not from the request.
  router.add("POST", "/v1/data/propagation/:id/complete", [&vault](http::Request& request) {
    const Owner owner = owner_of(request);
    auto job = vault.grants.find_job(owner, request.params["id"]);
    if (!job) throw http::not_found("This pending share was not found.");
    // Completing twice is harmless: the share exists once.
    const GrantShare share = vault.grants.add_item(job->grant_id, job->item_id);
    vault.grants.complete_job(job->id);
    // The job was read before the update, so the copy is changed by hand to make the reply show
    // the new status.
    job->status = "completed";
    nlohmann::json out = propagation_job_json(*job);
    out["share"] = grant_share_json(share);
    return http::Response::envelope(out);
  });
}

}  // namespace velto::vault
