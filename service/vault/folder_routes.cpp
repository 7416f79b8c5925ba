// /v1/data/folders: the profile's folder tree.

#include <algorithm>

#include "http/http_error.h"
#include "http/json_body.h"
#include "vault/item_intake.h"
#include "vault/item_names.h"
#include "vault/owned_records.h"
#include "vault/paging.h"
#include "vault/vault_routes.h"

namespace velto::vault {

namespace {

// `parent_id` of a body: null or absent is the top level; anything else must be a folder
// of the caller.
std::optional<std::string> parent_of(Vault& vault, const Owner& owner, const http::JsonBody& body) {
  // An absent parent and a null one look the same from here on, so a move request without
  // parent_id sends the folder to the top level.
  auto parent = body.optional_string("parent_id", "Parent folder");
  if (!parent) return std::nullopt;
  return require_folder(vault, owner, *parent).id;
}

}  // namespace

void register_folder_routes(http::Router& router, Vault& vault) {
  router.add("GET", "/v1/data/folders", [&vault](http::Request& request) {
    const http::PageRequest paging = read_paging(request);
    const std::string sort = read_sort(request, {"position", "name", "created_at"}, "position");
    FolderPage page = vault.folders.list(owner_of(request), sort, read_descending(request, false), paging.page,
                                         paging.per_page);
    nlohmann::json items = nlohmann::json::array();
    for (const Folder& folder : page.folders) items.push_back(folder_json(folder));
    return http::Response::envelope(page_json(std::move(items), paging, page.total));
  });

  router.add("POST", "/v1/data/folders", [&vault](http::Request& request) {
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    const std::string name = checked_name(body.required_string("name", "Folder name"), "Folder name");
    // The parent is looked up while the arguments are worked out, so a parent that is not the
    // caller's stops the request before anything is written.
    return http::Response::envelope(folder_json(vault.folders.create(owner, name, parent_of(vault, owner, body))), 201);
  });

  router.add("PUT", "/v1/data/folders/:id", [&vault](http::Request& request) {
    http::JsonBody body(request);
    // Establishes that the folder is the caller's; rename below gets only an id and no owner.
    Folder folder = require_folder(vault, owner_of(request), request.params["id"]);
    folder.name = checked_name(body.required_string("name", "Folder name"), "Folder name");
    // The response is built from the local copy, which already has the new name, so the folder is
    // not read again.
    vault.folders.rename(folder.id, folder.name);
    return http::Response::envelope(folder_json(folder));
  });

  router.add("PUT", "/v1/data/folders/:id/parent", [&vault](http::Request& request) {
    http::JsonBody body(request);
    const Owner owner = owner_of(request);
    const Folder folder = require_folder(vault, owner, request.params["id"]);
    const auto parent = parent_of(vault, owner, body);
    // A move to the top level cannot form a loop, so the check is needed only when there is a
    // parent.
    if (parent) {
      // With A holding B and B holding C, moving A under C finds C in A's subtree and is refused,
      // while moving C directly under A passes. Without this check the branch would hang from
      // itself, cut off from the top level.
      const auto below = vault.folders.subtree(folder.id);
      if (std::find(below.begin(), below.end(), *parent) != below.end())
        throw http::bad_request("A folder cannot be moved into itself or into one of its own folders.",
                                "FOLDER_CYCLE");
    }
    vault.folders.move(owner, folder.id, parent);
    // Read again because `folder` was loaded before the move and still describes the old place.
    return http::Response::envelope(folder_json(require_folder(vault, owner, folder.id)));
  });

  router.add("DELETE", "/v1/data/folders/:id", [&vault](http::Request& request) {
    const Owner owner = owner_of(request);
    const Folder folder = require_folder(vault, owner, request.params["id"]);
    // The folder goes with everything in it: its folders and the items filed in any of them.
    const auto folders = vault.folders.subtree(folder.id);
    // Collected before anything is removed, since the items are found through the folders they are
    // filed in.
    const auto item_ids = vault.items.ids_in_folders(owner, folders);
    // Each item is looked up again just before its removal, and one that is no longer found is
    // skipped.
    for (const std::string& id : item_ids)
      if (auto item = vault.items.find(owner, id)) remove_item(vault, *item);
    // Comes last, so that a failure while removing items leaves the folders in place and the
    // delete can be tried again.
    vault.folders.remove(folder.id);
    // Both numbers come from the lists made before the removal, so deleted_items also counts an
    // item that the loop skipped.
    return http::Response::envelope({{"deleted_folders", folders.size()}, {"deleted_items", item_ids.size()}});
  });
}

}  // namespace velto::vault
