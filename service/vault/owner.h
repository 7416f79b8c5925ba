#pragma once
// Whose Vault a call works on: the user and the profile the access token names. Every
// record lookup is made for an owner, so another user's or profile's ids are simply not found.

#include <string>

#include "http/request.h"

namespace velto::vault {

struct Owner {
  std::string user_id;
  std::string profile_id;
};

// The token gate has run for every /v1 path, so the claims are there.
inline Owner owner_of(const http::Request& request) {
  return Owner{request.access->user_id, request.access->profile_id};
}

}  // namespace velto::vault
