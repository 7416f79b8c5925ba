/*
 * Assembles the whole sign-in surface by passing one router and one service context to the parts
 * in turn. Handlers such as the avatar and passkey ones keep a reference to that context, so it
 * has to outlive the router.
 */
#include "auth/auth_routes.h"

#include "auth/account_routes.h"
#include "auth/avatar_routes.h"
#include "auth/confirm_routes.h"
#include "auth/email_code_routes.h"
#include "auth/me_route.h"
#include "auth/passkey_routes.h"
#include "auth/password_reset_routes.h"
#include "auth/profile_routes.h"
#include "auth/provider_routes.h"
#include "auth/two_factor_routes.h"
#include "auth/vault_token_route.h"

namespace velto::auth {

void register_auth_routes(http::Router& router, app::ServiceContext& context) {
  register_account_routes(router, context);
  register_email_code_routes(router, context);
  register_password_reset_routes(router, context);
  register_profile_routes(router, context);
  register_two_factor_routes(router, context);
  register_confirm_routes(router, context);
  register_passkey_routes(router, context);
  register_provider_routes(router, context);
  register_avatar_routes(router, context);
  register_vault_token_route(router, context);
  // Takes no context because its handler answers from the access claims already on the request.
  register_me_route(router);
}

}  // namespace velto::auth
