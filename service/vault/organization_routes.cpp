// Where items are filed: placement in a user folder, the filing preference, and re-filing
// (labelling) everything again.

#include "http/http_error.h"
#include "http/json_body.h"
#include "vault/item_intake.h"
#include "vault/owned_records.h"
#include "vault/vault_routes.h"
#include "http/trimmed.h"

namespace velto::vault {

void register_organization_routes(http::Router& router, Vault& vault) {
  router.add("PUT", "/v1/data/resources/:type/:id/placement", [&vault](http::Request& request) {
    if (request.params["type"] != "vault_item") throw http::not_found("Only vault items can be placed in folders.");
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    VaultItem item = require_item(vault, owner, request.params["id"]);
    auto folder_id = body.optional_string("folder_id", "Folder");
    if (folder_id) require_folder(vault, owner, *folder_id);
    // A folder chosen by hand stays; null hands the item back to automatic filing.
    vault.items.set_folder(item.id, folder_id, folder_id.has_value());
    item.folder_id = folder_id;
    propagate_to_dynamic_grants(vault, item);
    return http::Response::envelope({{"id", item.id}, {"folder_id", folder_id ? nlohmann::json(*folder_id) : nlohmann::json(nullptr)}});
  });

  router.add("GET", "/v1/data/organization/preference", [&vault](http::Request& request) {
    return http::Response::envelope(
        {{"preference", vault.filing.read(owner_of(request).profile_id)}, {"default_preference", kDefaultFilingScheme}});
  });

  router.add("PUT", "/v1/data/organization/preference", [&vault](http::Request& request) {
    http::JsonBody body(request);
    const std::string preference = http::trimmed(body.optional_string("preference", "Preference").value_or(""));
    if (g_utf8_strlen(preference.c_str(), static_cast<gssize>(preference.size())) >
        static_cast<glong>(kMaxPreferenceChars))
      throw http::bad_request("Your filing preference can be at most 2000 characters.", "PREFERENCE_TOO_LONG");
    vault.filing.save(owner_of(request).profile_id, preference);
    return http::Response::envelope({{"preference", preference}, {"default_preference", kDefaultFilingScheme}});
  });

  router.add("POST", "/v1/data/labeling/reconcile", [&vault](http::Request& request) {
    // Labels are rules, not guesses, so re-filing is quick enough to do right away; the
    // count tells the client how many files were looked at again.
    std::int64_t count = 0;
    for (VaultItem& item : vault.items.readable_items(owner_of(request))) {
      relabel_item(vault, item);
      ++count;
    }
    return http::Response::envelope({{"enqueued", count}});
  });
}

}  // namespace velto::vault
