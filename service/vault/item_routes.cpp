// /v1/vault/items: list, create, read, update, delete, and the content as stored.

#include "http/http_error.h"
#include "http/json_body.h"
#include "storage/timestamps.h"
#include "vault/content_type.h"
#include "vault/item_intake.h"
#include "vault/item_names.h"
#include "vault/owned_records.h"
#include "vault/paging.h"
#include "vault/payload_bytes.h"
#include "vault/vault_routes.h"

namespace velto::vault {

namespace {

// A payload written as a JSON list takes three to four characters per byte, so this carries
// a note of half a megabyte. Anything larger is a file and goes through the upload routes:
// parsing a JSON list costs many times its size in memory.
constexpr std::size_t kItemBodyLimit = 2 * 1024 * 1024;

std::string default_content_type(const std::string& kind) {
  if (kind == "note") return "text/plain; charset=utf-8";
  if (is_secret_kind(kind)) return "application/json";
  return kOctetStream;
}

nlohmann::json metadata_of(const http::JsonBody& body) {
  const nlohmann::json& metadata = body.raw("metadata");
  if (metadata.is_null()) return nlohmann::json::object();
  if (!metadata.is_object()) throw http::bad_request("Metadata must be an object.", "INVALID_FIELD");
  return metadata;
}

std::string declared_type(const nlohmann::json& metadata, const std::string& kind) {
  if (metadata.contains("content_type") && metadata["content_type"].is_string())
    return safe_content_type(metadata["content_type"].get<std::string>());
  return default_content_type(kind);
}

void check_size(const Vault& vault, std::size_t size) {
  if (static_cast<std::int64_t>(size) > vault.options.max_file_bytes)
    throw http::HttpError(413, "FILE_TOO_LARGE", "This file is larger than your vault accepts.");
}

bool truthy(const std::optional<std::string>& value) { return value && (*value == "true" || *value == "1"); }

}  // namespace

void register_item_routes(http::Router& router, Vault& vault) {
  router.add("GET", "/v1/vault/items", [&vault](http::Request& request) {
    const http::PageRequest paging = read_paging(request);
    ItemListQuery query;
    query.page = paging.page;
    query.per_page = paging.per_page;
    query.include_credentials = truthy(request.query_value("include_credentials"));
    query.search = request.query_value("search").value_or("");
    query.sort_column = read_sort(request, {"updated_at", "created_at", "name"}, "updated_at");
    query.descending = read_descending(request, query.sort_column != "name");
    ItemPage page = vault.items.list(owner_of(request), query);
    nlohmann::json items = nlohmann::json::array();
    for (const VaultItem& item : page.items) items.push_back(item_json(item));
    return http::Response::envelope(page_json(std::move(items), paging, page.total));
  });

  router.add("POST", "/v1/vault/items", [&vault](http::Request& request) {
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    VaultItem item;
    item.name = checked_name(body.required_string("name", "Name"), "Name");
    item.kind = body.required_string("kind", "Kind");
    if (!is_item_kind(item.kind)) throw http::bad_request("Kind must be file, note, credential or secret.", "INVALID_FIELD");
    const std::string bytes = body.has("payload") ? bytes_from_json(body.raw("payload")) : std::string();
    check_size(vault, bytes.size());
    item.metadata = metadata_of(body);
    item.content_type = declared_type(item.metadata, item.kind);
    item.user_id = owner.user_id;
    item.profile_id = owner.profile_id;
    store_new_item(vault, item, bytes);
    return http::Response::envelope(item_json(item), 201);
  }, kItemBodyLimit);

  router.add("GET", "/v1/vault/items/:id", [&vault](http::Request& request) {
    return http::Response::envelope(item_json(require_item(vault, owner_of(request), request.params["id"])));
  });

  router.add("PUT", "/v1/vault/items/:id", [&vault](http::Request& request) {
    http::JsonBody body(request);
    VaultItem item = require_item(vault, owner_of(request), request.params["id"]);
    // Everything is checked before anything is written, so a refused update changes nothing.
    const auto name = body.optional_string("name", "Name");
    const std::optional<std::string> new_name = name ? std::optional(checked_name(*name, "Name")) : std::nullopt;
    std::optional<std::string> bytes;
    if (body.has("payload")) {
      bytes = bytes_from_json(body.raw("payload"));
      check_size(vault, bytes->size());
    }
    if (body.has("metadata")) {
      item.metadata = metadata_of(body);
      if (item.metadata.contains("content_type")) item.content_type = declared_type(item.metadata, item.kind);
    }
    if (new_name) item.name = *new_name;
    if (bytes) {
      replace_content(vault, item, *bytes);
    } else {
      item.updated_at = storage::now_ms();
      vault.items.save_details(item);
    }
    if (new_name) relabel_item(vault, item);
    return http::Response::envelope(item_json(item));
  }, kItemBodyLimit);

  router.add("DELETE", "/v1/vault/items/:id", [&vault](http::Request& request) {
    remove_item(vault, require_item(vault, owner_of(request), request.params["id"]));
    return http::Response::no_content();
  });

  router.add("GET", "/v1/vault/items/:id/content", [&vault](http::Request& request) {
    const VaultItem item = require_item(vault, owner_of(request), request.params["id"]);
    http::Response reply;
    reply.content_type = item.content_type;
    if (is_secret_kind(item.kind)) {
      auto bytes = vault.payloads.read(item.id, true, vault.options.max_file_bytes);
      if (!bytes) throw std::runtime_error("sealed payload of " + item.id + " cannot be opened");
      reply.body = std::move(*bytes);
      reply.with_header("Cache-Control", "no-store");
    } else {
      // Served from the file itself: a large item never has to fit in memory.
      reply.body_file = vault.payloads.path_of(item.id).string();
    }
    // The bytes are the user's, not ours: never sniffed into something else, and never run
    // as a page on the service's origin should someone open the address directly.
    reply.with_header("X-Content-Type-Options", "nosniff");
    reply.with_header("Content-Security-Policy", "sandbox");
    return reply;
  });
}

}  // namespace velto::vault
