#pragma once
// Two accounts connecting: one asks (by e-mail address or account id), the other accepts,
// declines or blocks; people without an account are invited by mail and connected when they
// accept. Each side's directory row for the other carries the relationship its list shows.

#include <optional>
#include <string>
#include <vector>

#include "auth/profile_store.h"
#include "auth/user_store.h"
#include "contacts/contact_store.h"
#include "contacts/invite_store.h"
#include "mail/mailer.h"

namespace velto::contacts {

class Connections {
 public:
  Connections(storage::Database& db, ContactStore& contacts, auth::UserStore& users, auth::ProfileStore& profiles,
              mail::Mailer& mailer, std::string web_app_base_url)
      : contacts_(contacts),
        invites_(db),
        users_(users),
        profiles_(profiles),
        mailer_(mailer),
        web_app_base_url_(std::move(web_app_base_url)) {}

  // `to` is an e-mail address or an account id; 404 when no account has it.
  void request(const Owner& from, const std::string& to, const std::optional<std::string>& alias,
               const std::optional<std::string>& note);
  void accept(const Owner& owner, const std::string& from_user_id);
  void decline(const Owner& owner, const std::string& from_user_id);
  void block(const Owner& owner, const std::string& from_user_id);
  // "invited", "already_invited" (the same address today) or "requested" (it has an account).
  std::string invite(const Owner& from, const std::string& email);
  // Connects the owner with whoever invited them (the invite of `token`, or every open invite
  // to the owner's address); the names of the people connected.
  std::vector<std::string> accept_invites(const Owner& owner, const std::optional<std::string>& token);
  // Removes a directory row; a connection with that person ends on their side too.
  void remove(const Owner& owner, const Contact& contact);

 private:
  auth::User account(const std::string& user_id);
  // The owner's row for `person` (made when missing) set to `relationship`.
  Contact tie(const Owner& owner, const auth::User& person, const std::string& relationship);
  void connect(const Owner& a, const Owner& b);

  ContactStore& contacts_;
  InviteStore invites_;
  auth::UserStore& users_;
  auth::ProfileStore& profiles_;
  mail::Mailer& mailer_;
  std::string web_app_base_url_;
};

}  // namespace velto::contacts
