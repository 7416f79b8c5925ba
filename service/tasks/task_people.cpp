/*
 * Works out whom a task may be shared with and on which of their profiles it will appear. The
 * holder's contacts must list the account as connected; the account's own profiles are then
 * searched for the first that lists the holder back.
 */
#include "tasks/task_people.h"

#include "http/http_error.h"

namespace velto::tasks {

namespace {

// The row found is checked again, so one that isn't tied to this very account, or holds another
// relationship, doesn't count.
bool connected_row(contacts::ContactStore& contacts, const Owner& owner, const std::string& account_id) {
  const auto row = contacts.find_person(owner, account_id, "");
  return row && row->velto_user_id == account_id && row->relationship == "connected";
}

}  // namespace

Person TaskPeople::person(const std::string& user_id) const {
  const auto account = users_.find_by_id(user_id);
  // An unknown id still gives a Person, with a blank name.
  if (!account) return Person{user_id, "", std::nullopt, false};
  return Person{user_id, account->name.empty() ? account->email : account->name, account->image, false};
}

Share TaskPeople::connected(const Owner& holder, const std::string& user_id, const std::string& role) const {
  if (!users_.find_by_id(user_id)) throw http::bad_request("That is not a Velto account.");
  if (!connected_row(contacts_, holder, user_id))
    throw http::HttpError(403, "NOT_CONNECTED", "You can share tasks only with people you're connected with.");
  // Their board is the profile that keeps the connection with the holder; the default one
  // when the connection was made before profiles were told apart.
  std::string board;
  for (const auth::Profile& profile : profiles_.list(user_id))
    if (connected_row(contacts_, Owner{user_id, profile.id}, holder.user_id)) {
      board = profile.id;
      break;
    }
  if (board.empty())
    if (auto fallback = profiles_.default_profile(user_id)) board = fallback->id;
  // Reached when no profile matched and there is no default one either.
  if (board.empty()) throw http::bad_request("That is not a Velto account.");
  return Share{user_id, board, role, person(user_id)};
}

}  // namespace velto::tasks
