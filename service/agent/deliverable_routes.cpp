#include "agent/deliverable_routes.h"

#include "agent/attachment_header.h"
#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::agent {

namespace {

struct LinkCheckers {
  const Deliverables& deliverables;
  const auth::AccessTokens& tokens;
  auth::ProfileStore& profiles;
};

[[noreturn]] void refuse_link() {
  throw http::HttpError(401, "INVALID_LINK", "This download link is not valid. Ask the agent to generate a new one.");
}

LinkClaims checked_claims(const http::Request& request, const LinkCheckers& check, LinkTarget target) {
  const std::string token = request.query_value("token").value_or("");
  if (token.empty()) throw http::unauthorized("This download link is missing its access token.");
  const long long now = storage::now_ms() / 1000;
  const CheckedLink link = check.deliverables.tokens().check(token, target, now);
  if (link.check == LinkCheck::kExpired)
    throw http::HttpError(410, "LINK_EXPIRED", "This download link has expired. Ask the agent to generate a new one.");
  if (link.check != LinkCheck::kValid) refuse_link();
  // The link is only as good as the account it was made for.
  if (!check.profiles.find(link.claims.user_id, link.claims.profile_id)) refuse_link();
  // A caller who also says who they are must be that account: a link passed to someone
  // else's signed-in window is not theirs to open.
  if (auto bearer = auth::bearer_token(request))
    if (auto caller = check.tokens.verify(*bearer, now); caller && caller->user_id != link.claims.user_id)
      refuse_link();
  return link.claims;
}

// The bytes are the agent's or the user's, not the service's: a download, never sniffed into
// something else, never run as a page on the service's origin, never kept by a shared cache.
http::Response download(std::string content_type, const std::string& file_name) {
  http::Response reply;
  reply.content_type = std::move(content_type);
  reply.with_header("Content-Disposition", attachment_disposition(file_name))
      .with_header("X-Content-Type-Options", "nosniff")
      .with_header("Content-Security-Policy", "sandbox")
      .with_header("Cache-Control", "private, no-store");
  return reply;
}

}  // namespace

void register_deliverable_routes(http::Router& router, Deliverables& deliverables, const auth::AccessTokens& tokens,
                                 auth::ProfileStore& profiles) {
  const LinkCheckers check{deliverables, tokens, profiles};
  router.add("GET", kDeliverableDownloadPath, [&deliverables, check](http::Request& request) {
    const LinkClaims claims = checked_claims(request, check, LinkTarget::kDeliverable);
    auto file = deliverables.store().find(claims.user_id, claims.profile_id, claims.id);
    if (!file) throw http::not_found("This file is no longer available. Ask the agent to make it again.");
    http::Response reply = download(file->content_type, file->file_name);
    reply.body = std::move(file->bytes);
    return reply;
  });

  router.add("GET", kVaultDownloadPath, [&deliverables, check](http::Request& request) {
    const LinkClaims claims = checked_claims(request, check, LinkTarget::kVaultItem);
    vault::Vault& vault = deliverables.vault();
    auto item = vault.items.find(vault::Owner{claims.user_id, claims.profile_id}, claims.id);
    // Credentials and secrets never leave through a link, even one this service signed.
    if (!item || vault::is_secret_kind(item->kind))
      throw http::not_found("This file is no longer in your Vault.");
    http::Response reply = download(item->content_type, item->name);
    reply.body_file = vault.payloads.path_of(item->id).string();
    return reply;
  });
}

}  // namespace velto::agent
