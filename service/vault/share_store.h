#pragma once
// Shares of single items with another user, or with another profile of the owner. A share
// without a profile reaches every profile of the recipient; one with a profile only that one.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/owner.h"

namespace velto::vault {

inline constexpr const char* kReadPermission = "read";

struct ItemShare {
  std::string id;
  std::string item_id;
  std::string shared_with;
  std::string recipient_profile_id;  // empty: any profile of the recipient
  std::string permissions;
  std::int64_t created_at = 0;
};

// A share as its recipient sees it, with who shared it.
struct ReceivedShare {
  ItemShare share;
  std::string shared_by;
  std::string shared_by_email;
  std::string shared_by_name;
};

nlohmann::json share_json(const ItemShare& share);
nlohmann::json received_share_json(const ReceivedShare& received);

class ShareStore {
 public:
  explicit ShareStore(storage::Database& db) : db_(db) {}

  // The existing share when this item already goes to this recipient and profile.
  ItemShare create(const std::string& item_id, const std::string& shared_with, const std::string& recipient_profile_id);
  std::vector<ItemShare> for_item(const std::string& item_id);
  std::optional<ItemShare> find_for_item(const std::string& item_id, const std::string& share_id);
  void remove(const std::string& share_id);
  // Shares the caller may read: to this user, for any profile or for this one.
  std::vector<ReceivedShare> received(const Owner& recipient);
  std::optional<ReceivedShare> find_received(const Owner& recipient, const std::string& share_id);

 private:
  storage::Database& db_;
};

}  // namespace velto::vault
