// /v1/context/jobs: indexing status of Vault items, and a retry.

#include "http/http_error.h"
#include "http/json_body.h"
#include "vault/grant_scope.h"
#include "vault/owned_records.h"
#include "vault/vault_routes.h"

namespace velto::vault {

namespace {

constexpr std::size_t kMaxIdsPerRequest = 500;

void require_vault_source(const std::string& source_type) {
  if (source_type != "vault_item") throw http::bad_request("Source type must be vault_item.", "INVALID_FIELD");
}

}  // namespace

void register_context_job_routes(http::Router& router, Vault& vault) {
  router.add("GET", "/v1/context/jobs", [&vault](http::Request& request) {
    // A missing source_type becomes "" here and is refused like a wrong one.
    require_vault_source(request.query_value("source_type").value_or(""));
    const auto ids = split_list(request.query_value("source_ids").value_or(""));
    // for_items runs one query per id, so this limit also bounds the database work of a request.
    if (ids.size() > kMaxIdsPerRequest)
      throw http::bad_request("Ask for at most " + std::to_string(kMaxIdsPerRequest) + " items at a time.", "INVALID_QUERY");
    nlohmann::json out = nlohmann::json::array();
    // Ids that have no job, or whose item is not the caller's, are left out, so the array can be
    // shorter than the list asked for.
    for (const ContextJob& job : vault.context_jobs.for_items(owner_of(request), ids)) out.push_back(context_job_json(job));
    return http::Response::envelope(out);
  });

  router.add("POST", "/v1/context/jobs/retry", [&vault](http::Request& request) {
    http::JsonBody body(request);
    require_vault_source(body.required_string("source_type", "Source type"));
    // The ownership check has to happen here, because queue takes a bare item id and does not look
    // at the owner.
    const VaultItem item = require_item(vault, owner_of(request), body.required_string("source_id", "Item"));
    // Must come before queue, which would make a pending job for an item of any kind.
    if (is_secret_kind(item.kind))
      throw http::bad_request("Credentials and secrets are never indexed.", "NOT_INDEXABLE");
    return http::Response::envelope(context_job_json(vault.context_jobs.queue(item.id)));
  });
}

}  // namespace velto::vault
