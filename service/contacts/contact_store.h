#pragma once
// Each profile's contact directory and the connection requests waiting for its owner. Reads
// name the owner (user and profile); another account's or profile's rows are never found.

#include <cstdint>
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

 private:
  storage::Database& db_;
};

}  // namespace velto::contacts
