#pragma once
// Profile photos: POST /api/auth/user/avatar stores one (multipart field `file`) in the data
// folder's avatars/ and points the user's `image` at /avatars/<file>; GET /avatars/<file>
// serves it. Stored names are ours (a ULID and the sniffed type), never the uploader's.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

inline constexpr std::size_t kMaxAvatarBytes = 2 * 1024 * 1024;

void register_avatar_routes(http::Router& router, app::ServiceContext& context);

// Whether `name` is a file name this module could have made ("<ULID>.<jpg|png|webp>").
bool is_avatar_file_name(const std::string& name);

}  // namespace velto::auth
