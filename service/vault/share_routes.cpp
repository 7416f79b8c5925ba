// Shares of single items: /v1/vault/items/:id/shares (the owner's side) and
// /v1/vault/shared-with-me (the recipient's side).

#include "http/http_error.h"
#include "http/json_body.h"
#include "vault/owned_records.h"
#include "vault/payload_bytes.h"
#include "vault/shared_item.h"
#include "vault/vault_routes.h"

namespace velto::vault {

// The handlers capture ctx and vault by reference, so both must outlive the router that keeps the
// handlers.
void register_share_routes(http::Router& router, app::ServiceContext& ctx, Vault& vault) {
  router.add("GET", "/v1/vault/items/:id/shares", [&vault](http::Request& request) {
    // for_item filters by item id alone, so this lookup is what limits the list to the item's
    // owner.
    const VaultItem item = require_item(vault, owner_of(request), request.params["id"]);
    nlohmann::json out = nlohmann::json::array();
    for (const ItemShare& share : vault.shares.for_item(item.id)) out.push_back(share_json(share));
    return http::Response::envelope(out);
  });

  router.add("POST", "/v1/vault/items/:id/shares", [&vault, &ctx](http::Request& request) {
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    const VaultItem item = require_item(vault, owner, request.params["id"]);
    const std::string shared_with = body.required_string("shared_with", "Recipient");
    // An absent profile becomes the empty string, the stored form of "any profile of the
    // recipient".
    const std::string profile_id = body.optional_string("recipient_profile_id", "Recipient profile").value_or("");
    if (!ctx.users.find_by_id(shared_with))
      throw http::not_found("No Velto account found for that recipient.");
    // The profile is looked up with the recipient's user id, not the caller's, and only when one
    // was named.
    if (!profile_id.empty() && !ctx.profiles.find(shared_with, profile_id))
      throw http::not_found("That profile was not found.");
    // Sharing with oneself only makes sense into another of one's own profiles.
    if (shared_with == owner.user_id && (profile_id.empty() || profile_id == owner.profile_id))
      throw http::bad_request("You cannot share an item with yourself.", "SHARE_WITH_SELF");
    // Repeating a request gives the existing share back, again with 201.
    return http::Response::envelope(share_json(vault.shares.create(item.id, shared_with, profile_id)), 201);
  });

  router.add("DELETE", "/v1/vault/items/:id/shares/:share", [&vault](http::Request& request) {
    const VaultItem item = require_item(vault, owner_of(request), request.params["id"]);
    // The share is looked up within this item, so a share id that belongs to another item is not
    // found, even when the caller owns both.
    auto share = vault.shares.find_for_item(item.id, request.params["share"]);
    const auto profile = request.query_value("recipient_profile_id");
    // A profile named in the query must equal the share's own; absent or empty, it is not
    // compared. A share for any profile stores an empty one, so naming a profile for it gives the
    // 404.
    if (!share || (profile && !profile->empty() && *profile != share->recipient_profile_id))
      throw http::not_found("This share was not found.");
    vault.shares.remove(share->id);
    return http::Response::no_content();
  });

  router.add("GET", "/v1/vault/shared-with-me", [&vault](http::Request& request) {
    nlohmann::json out = nlohmann::json::array();
    for (const ReceivedShare& received : vault.shares.received(owner_of(request)))
      out.push_back(received_share_json(received));
    return http::Response::envelope(out);
  });

  router.add("GET", "/v1/vault/shared-with-me/:share/item", [&vault](http::Request& request) {
    auto received = vault.shares.find_received(owner_of(request), request.params["share"]);
    if (!received) throw http::not_found("Shared item not found.");
    // find_any takes no owner, since the item belongs to the sharer. The received share found
    // above is what entitles the caller to it, so that check has to stay first.
    auto item = vault.items.find_any(received->share.item_id);
    if (!item) throw http::not_found("Shared item not found.");
    return http::Response::envelope({{"item", shared_item_json(vault, *item)},
                                     {"share", received_share_json(*received)}});
  });
}

}  // namespace velto::vault
