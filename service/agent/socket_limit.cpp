/*
 * Forwards each call to one keyed counter, using the user id as the key for every place.
 */
#include "agent/socket_limit.h"

namespace velto::agent {

bool SocketLimit::admit(const std::string& user_id) { return places_.admit(user_id); }

void SocketLimit::release(const std::string& user_id) { places_.release(user_id); }

int SocketLimit::open_for(const std::string& user_id) const { return places_.held_by(user_id); }

}  // namespace velto::agent
