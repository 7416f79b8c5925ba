#pragma once
// The people a task can be handed to or shared with: the holder's connected contacts, and the
// profile on their side whose board then shows it.

#include <string>

#include "auth/profile_store.h"
#include "auth/user_store.h"
#include "contacts/contact_store.h"
#include "tasks/task_store.h"

namespace velto::tasks {

class TaskPeople {
 public:
  TaskPeople(contacts::ContactStore& contacts, auth::ProfileStore& profiles, auth::UserStore& users)
      : contacts_(contacts), profiles_(profiles), users_(users) {}

  // The account `user_id` as someone the holder may share a task with, in `role`: a 400 when
  // it is no account, a 403 unless the holder's profile is connected with it.
  Share connected(const Owner& holder, const std::string& user_id, const std::string& role) const;
  // The account itself as a person on a task.
  Person person(const std::string& user_id) const;

 private:
  contacts::ContactStore& contacts_;
  auth::ProfileStore& profiles_;
  auth::UserStore& users_;
};

}  // namespace velto::tasks
