#pragma once
// Each profile's contact directory and the connection requests waiting for its owner. Reads
// name the owner (user and profile); another account's or profile's rows are never found.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contacts/contact.h"
#include "http/request.h"
#include "storage/database.h"

namespace velto::contacts {

using Owner = http::AccessClaims;

enum class ContactSort { kName, kEmail, kCreatedAt, kLastInteraction };

struct ContactQuery {
  std::string search;  // matched in the name, e-mail and aliases
  ContactSort sort = ContactSort::kName;
  bool descending = false;
  std::int64_t offset = 0;
  std::int64_t limit = 100;
};

template <typename Row>
struct Page {
  std::vector<Row> rows;
  std::int64_t total = 0;
};

class ContactStore {
 public:
  explicit ContactStore(storage::Database& db) : db_(db) {}

  // Stores the row (id and, when unset, created_at made here) and returns it as stored.
  Contact add(const Owner& owner, Contact contact);
  ConnectionRequest add_request(const Owner& owner, ConnectionRequest request);
  Page<Contact> list(const Owner& owner, const ContactQuery& query);
  // Requests still waiting for an answer, newest first.
  Page<ConnectionRequest> pending_requests(const Owner& owner, std::int64_t offset, std::int64_t limit);
  // Contacts the owner is connected with, by shown name.
  Page<Contact> connected(const Owner& owner, std::int64_t offset, std::int64_t limit);

  std::optional<Contact> find(const Owner& owner, const std::string& id);
  // The owner's row for another account, or else for its e-mail address.
  std::optional<Contact> find_person(const Owner& owner, const std::string& account_id, const std::string& email);
  void save(const Contact& contact);  // name, e-mail, aliases, account and relationship
  void remove(const std::string& id);

  // The request from `from_user_id` waiting in the owner's list, if any.
  std::optional<ConnectionRequest> pending_from(const Owner& owner, const std::string& from_user_id);
  // Whether `from_user_id` has a request waiting with any profile of `to_user_id`.
  bool has_pending(const std::string& to_user_id, const std::string& from_user_id);
  // Answers every waiting request between the two accounts (in either direction).
  void close_requests(const std::string& user_a, const std::string& user_b, const std::string& status);
  // Whether any profile of `user_id` has blocked `account_id`.
  bool has_blocked(const std::string& user_id, const std::string& account_id);

 private:
  storage::Database& db_;
};

}  // namespace velto::contacts
