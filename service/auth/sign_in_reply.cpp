#include "auth/sign_in_reply.h"

#include "http/cookies.h"

namespace velto::auth {

http::Response sign_in_reply(const NewSession& created, const User& user) {
  http::Response reply = http::Response::json({{"redirect", false}, {"user", user_json(user)}});
  reply.with_header("Set-Cookie", http::session_cookie(created.token, kSessionLifetimeMs / 1000))
      .with_header("set-auth-token", created.token);
  return reply;
}

}  // namespace velto::auth
