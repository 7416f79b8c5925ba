/*
 * Moves two accounts through the states of a connection by updating contact rows on each side,
 * waiting requests and mailed invites. A request marks the asker's row and waits in the target's
 * default profile; accept, decline and block each need such a pending request. Both accept and
 * accept_invites end in connect, which ties the two sides to each other. For an address that has
 * an account, invite becomes a request; otherwise it mails a link that accept_invites can redeem
 * later. Refusals are thrown as HTTP errors.
 */
#include "contacts/connections.h"

#include <algorithm>

#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::contacts {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string name_of(const auth::User& user) { return user.name.empty() ? user.email : user.name; }

http::HttpError no_request() { return http::not_found("There is no request from that account waiting for you."); }

}  // namespace

// Throws a 404 instead of returning nothing, so callers use the result unchecked. Code that wants
// to handle a missing account itself asks users_ directly.
auth::User Connections::account(const std::string& user_id) {
  auto user = users_.find_by_id(user_id);
  if (!user) throw http::not_found("No one on Velto has that account.");
  return *user;
}

// Links the owner's row for a person to their account, adding a row when find_person gives none.
// An existing row keeps its display name, and its e-mail unless it had none. The relationship is
// overwritten whatever it was, so any check on the old one belongs before this call.
Contact Connections::tie(const Owner& owner, const auth::User& person, const std::string& relationship) {
  std::optional<Contact> row = contacts_.find_person(owner, person.id, person.email);
  if (!row) {
    Contact fresh;
    fresh.display_name = person.name;
    fresh.primary_email = person.email;
    fresh.source = "manual";
    fresh.velto_user_id = person.id;
    fresh.relationship = relationship;
    return contacts_.add(owner, fresh);
  }
  row->velto_user_id = person.id;
  if (!row->primary_email) row->primary_email = person.email;
  row->relationship = relationship;
  contacts_.save(*row);
  return *row;
}

// Each side gets a row for the other, in the profile its Owner names. The order matters for
// close_requests: a is the side that was asked and b is the asker.
void Connections::connect(const Owner& a, const Owner& b) {
  tie(a, account(b.user_id), "connected");
  tie(b, account(a.user_id), "connected");
  contacts_.close_requests(a.user_id, b.user_id, "accepted");
}

void Connections::request(const Owner& from, const std::string& to, const std::optional<std::string>& alias,
                          const std::optional<std::string>& note) {
  // An @ makes `to` an e-mail address, lower-cased to match the stored form. Without one it is
  // taken as an account id, unchanged.
  std::optional<auth::User> target =
      to.find('@') != std::string::npos ? users_.find_by_email(lower(to)) : users_.find_by_id(to);
  if (!target) throw http::not_found("No one on Velto has that address.");
  if (target->id == from.user_id) throw http::bad_request("You can't send a connection request to yourself.");
  if (contacts_.has_blocked(target->id, from.user_id))
    throw http::HttpError(403, "BLOCKED", "This person isn't taking connection requests from you.");
  // This has to be read before tie runs, since tie would overwrite "connected" with
  // "request_sent".
  const std::optional<Contact> known = contacts_.find_person(from, target->id, target->email);
  if (known && known->relationship == "connected")
    throw http::HttpError(409, "ALREADY_CONNECTED", "You're already connected with " + name_of(*target) + ".");

  Contact row = tie(from, *target, "request_sent");
  // The new alias goes first and an equal older one is dropped: "Bo" given for ["Al", "Bo"] leaves
  // ["Bo", "Al"]. An empty alias changes nothing.
  if (alias && !alias->empty()) {
    nlohmann::json aliases = nlohmann::json::array({*alias});
    for (const auto& other : row.aliases)
      if (other != *alias) aliases.push_back(other);
    row.aliases = aliases;
    contacts_.save(row);
  }
  // Asking again while a request waits changes nothing on the other side.
  if (contacts_.has_pending(target->id, from.user_id)) return;
  const std::optional<auth::Profile> inbox = profiles_.default_profile(target->id);
  if (!inbox) throw http::not_found("No one on Velto has that address.");
  const auth::User asker = account(from.user_id);
  ConnectionRequest waiting;
  waiting.from_user_id = asker.id;
  waiting.from_profile_id = from.profile_id;
  waiting.display_name = asker.name;
  waiting.email = asker.email;
  waiting.photo_url = asker.image;
  if (note && !note->empty()) waiting.note = note;
  const Owner target_owner{target->id, inbox->id};
  // The asker is a known correspondent only when the target's own contact row counts at least one
  // interaction; a row with a count of 0 is not enough.
  const std::optional<Contact> they_know = contacts_.find_person(target_owner, asker.id, asker.email);
  waiting.known_correspondent = they_know && they_know->interaction_count > 0;
  contacts_.add_request(target_owner, waiting);
}

void Connections::accept(const Owner& owner, const std::string& from_user_id) {
  const std::optional<ConnectionRequest> waiting = contacts_.pending_from(owner, from_user_id);
  if (!waiting) throw no_request();
  std::string asker_profile = waiting->from_profile_id;
  if (asker_profile.empty())  // a request stored before requests named the asker's profile
    if (auto profile = profiles_.default_profile(waiting->from_user_id)) asker_profile = profile->id;
  if (asker_profile.empty()) throw http::not_found("No one on Velto has that account.");
  // The owner is tied in the profile that accepts, and the asker in the one the request came from,
  // or the default one from the fallback above.
  connect(owner, Owner{waiting->from_user_id, asker_profile});
}

void Connections::decline(const Owner& owner, const std::string& from_user_id) {
  if (!contacts_.pending_from(owner, from_user_id)) throw no_request();
  // Quietly: the asker's list keeps showing the request as sent.
  contacts_.close_requests(owner.user_id, from_user_id, "declined");
}

// Closes the request as decline does, but also marks the asker "blocked" in the owner's contacts,
// adding a row if there was none.
void Connections::block(const Owner& owner, const std::string& from_user_id) {
  if (!contacts_.pending_from(owner, from_user_id)) throw no_request();
  contacts_.close_requests(owner.user_id, from_user_id, "blocked");
  tie(owner, account(from_user_id), "blocked");
}

std::string Connections::invite(const Owner& from, const std::string& email) {
  const std::string address = lower(email);
  // An address that already has an account gets an ordinary request and no mail, and the errors of
  // request pass through to the caller.
  if (users_.find_by_email(address)) {
    request(from, address, std::nullopt, std::nullopt);
    return "requested";
  }
  const std::int64_t now = storage::now_ms();
  // Subtracting the remainder gives the start of the current UTC day, so the limit follows the
  // calendar and not a span of 24 hours: an invite at 23:59 doesn't hold back another at 00:01.
  if (invites_.invited_since(from.user_id, address, now - now % kDayMs)) return "already_invited";
  const auth::User inviter = account(from.user_id);
  // The invite is stored before the mail is sent, so the link already leads to something when it
  // arrives.
  const std::string link = web_app_base_url_ + "/?invite=" + invites_.add(from.user_id, from.profile_id, address);
  mail::Mail mail;
  mail.to = address;
  mail.subject = name_of(inviter) + " invited you to Velto";
  mail.text = name_of(inviter) + " would like to connect with you on Velto.\n\nSign up and connect: " + link + "\n";
  mail.link = link;
  mailer_.send(std::move(mail));
  // The address is in the inviter's people, with Invite on its row until they join.
  if (!contacts_.find_person(from, "", address)) {
    Contact row;
    row.primary_email = address;
    row.source = "manual";
    contacts_.add(from, row);
  }
  return "invited";
}

// With a token, just that invite is considered and a problem with it is an error. Without one, the
// invites open for the account's address are taken, and having none gives an empty list. The
// result holds the names of the inviters now connected.
std::vector<std::string> Connections::accept_invites(const Owner& owner, const std::optional<std::string>& token) {
  const auth::User me = account(owner.user_id);
  std::vector<Invite> invites;
  if (token) {
    std::optional<Invite> invite = invites_.find_by_token(*token);
    if (!invite) throw http::not_found("This invite link isn't valid.");
    if (invite->accepted_by) throw http::HttpError(409, "INVITE_USED", "This invite was used already.");
    // Holding the link is not enough: the invite must be for this account's address, whatever the
    // case of its letters.
    if (lower(invite->email) != lower(me.email))
      throw http::HttpError(403, "INVITE_FOR_ANOTHER", "This invite was sent to another address.");
    invites.push_back(*invite);
  } else {
    invites = invites_.open_for(lower(me.email));
  }
  std::vector<std::string> connected;
  for (const Invite& invite : invites) {
    // One's own invite is skipped before it is marked. Marking comes before connecting, so an
    // invite that mark_accepted refuses makes no connection.
    if (invite.from_user_id == me.id || !invites_.mark_accepted(invite.id, me.id)) continue;
    // A missing inviter skips this invite alone; the lookup inside connect would throw and stop
    // the remaining ones.
    const std::optional<auth::User> inviter = users_.find_by_id(invite.from_user_id);
    if (!inviter) continue;
    connect(owner, Owner{invite.from_user_id, invite.from_profile_id});
    connected.push_back(inviter->name);
  }
  return connected;
}

// The owner's row goes first; the caller's copy of the contact still tells whose rows to change on
// the other side. Those rows are kept and only lose the connection.
void Connections::remove(const Owner& owner, const Contact& contact) {
  contacts_.remove(contact.id);
  if (!contact.velto_user_id || contact.relationship != "connected") return;
  // Their rows for this account (in any of their profiles) are no longer a connection.
  for (const auth::Profile& profile : profiles_.list(*contact.velto_user_id)) {
    const Owner theirs{*contact.velto_user_id, profile.id};
    // Just a row that still says "connected" is reset, so one the other person has set to
    // "blocked" stays that way.
    if (auto row = contacts_.find_person(theirs, owner.user_id, ""); row && row->relationship == "connected") {
      row->relationship = "none";
      contacts_.save(*row);
    }
  }
}

}  // namespace velto::contacts
