#include "auth/provider_routes.h"

#include <glib.h>

#include "auth/account_fields.h"
#include "auth/callback_url.h"
#include "auth/short_tokens.h"
#include "auth/sign_in_reply.h"
#include "crypto/random_token.h"
#include "http/cookies.h"
#include "http/form_body.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

// Ten minutes (600,000 ms) from starting a flow to answering the page.
constexpr std::int64_t kFlowLifetimeMs = 10 * 60 * 1000;
// Five minutes, as the app only has to pick up the code and exchange it.
constexpr std::int64_t kNativeCodeLifetimeMs = 5 * 60 * 1000;
constexpr const char* kAppSignInLink = "velto://open/sign-in";

bool known_provider(const std::string& provider) { return provider == "google" || provider == "apple"; }

// Everything but "apple" is labelled Google, so call known_provider first.
std::string provider_label(const std::string& provider) { return provider == "apple" ? "Apple" : "Google"; }

// The challenge is later compared as text with token_digest(verifier), so just one spelling is
// accepted: exactly 64 lower-case hex digits. The same value in capitals is refused here instead
// of failing at the exchange.
bool is_challenge(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string escaped_html(const std::string& text) {
  // GLib allocates the escaped copy, which has to be released with g_free once it is in a
  // std::string. It also escapes quotes, so the result can stand inside a quoted attribute.
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = escaped;
  g_free(escaped);
  return out;
}

// A provider flow under way. The payload is JSON: which flow, which provider, and where it ends.
std::string start_flow(app::ServiceContext& ctx, const nlohmann::json& flow) {
  // No user id is attached, because nobody is known until the page is answered.
  return ctx.short_tokens.issue(token_kind::kProviderFlow, std::nullopt, flow.dump(), kFlowLifetimeMs);
}

std::string stand_in_page_url(app::ServiceContext& ctx, const std::string& flow) {
  return ctx.api_base_url + "/api/auth/stand-in-provider?flow=" + url_escaped(flow);
}

http::Response sign_in_methods(app::ServiceContext& ctx, http::Request&) {
  // Both buttons follow dev mode, the same condition under which the start handlers agree to begin
  // a flow.
  return http::Response::json({{"google", ctx.dev}, {"apple", ctx.dev}});
}

http::Response social_sign_in(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string provider = body.required_string("provider", "Provider");
  if (!known_provider(provider)) throw http::bad_request("Sign in with Google or Apple.", "UNKNOWN_PROVIDER");
  if (!ctx.dev)
    throw http::bad_request(provider_label(provider) + " sign-in is not available on this server.", "PROVIDER_UNAVAILABLE");
  // Both addresses pass through safe_callback_url before they are stored, because stand_in_answer
  // redirects to them later without checking again.
  const std::string callback = safe_callback_url(body.optional_string("callbackURL", "Callback URL"), ctx.web_app_base_url);
  const std::string error_callback =
      safe_callback_url(body.optional_string("errorCallbackURL", "Error callback URL"), ctx.web_app_base_url);
  const std::string flow = start_flow(
      ctx, {{"kind", "social"}, {"provider", provider}, {"callback", callback}, {"error_callback", error_callback}});
  // The caller gets the page address as JSON and does the navigating itself, unlike native_start,
  // which redirects.
  return http::Response::json({{"url", stand_in_page_url(ctx, flow)}, {"redirect", true}});
}

http::Response native_start(app::ServiceContext& ctx, http::Request& request) {
  const std::string provider = request.query_value("provider").value_or("");
  const std::string challenge = request.query_value("challenge").value_or("");
  // A browser opened this address, so problems go back to the app as an error on its link rather
  // than as a JSON reply nobody would read.
  if (!known_provider(provider) || !is_challenge(challenge))
    return http::Response::redirect(with_query(kAppSignInLink, "error", "invalid_request"));
  if (!ctx.dev) return http::Response::redirect(with_query(kAppSignInLink, "error", "provider_unavailable"));
  // The challenge travels inside the flow and later inside the code, so the exchange can tie the
  // code to whoever started the sign-in.
  const std::string flow = start_flow(ctx, {{"kind", "native"}, {"provider", provider}, {"challenge", challenge}});
  return http::Response::redirect(stand_in_page_url(ctx, flow));
}

// Browsers hold the redirect that answers the form to form-action too, so the policy must
// name where the answer sends them: the callbacks of a web sign-in, the app link of a phone's.
std::string form_targets(const HeldToken& flow) {
  const nlohmann::json state = nlohmann::json::parse(flow.payload);
  // A native flow stores no callbacks, so it must return before the loop below reads them. Its
  // answers all go to the app link, whose scheme is named here.
  if (state["kind"] == "native") return "'self' velto:";
  std::string targets = "'self'";
  for (const char* key : {"callback", "error_callback"}) {
    const auto origin = url_origin(state[key].get<std::string>());
    // Two callbacks on one origin add it once, and a callback with no readable origin adds
    // nothing.
    if (origin && targets.find(" " + *origin) == std::string::npos) targets += " " + *origin;
  }
  return targets;
}

http::Response stand_in_page(app::ServiceContext& ctx, http::Request& request) {
  const std::string flow_token = request.query_value("flow").value_or("");
  // Uses find, not take, so loading or reloading the page leaves the flow usable for the form
  // post.
  auto flow = ctx.short_tokens.find(token_kind::kProviderFlow, flow_token);
  if (!flow) throw http::HttpError(404, "FLOW_NOT_FOUND", "This sign-in has expired. Start again from Velto.");
  const std::string provider = nlohmann::json::parse(flow->payload)["provider"];
  const std::string label = escaped_html(provider_label(provider));
  http::Response page;
  page.content_type = "text/html; charset=utf-8";
  // The flow token comes from the query and is escaped before it goes back into the form. Cancel
  // carries formnovalidate so that an empty or mistyped email does not block it.
  page.body = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sign in with " + label +
              "</title><meta name=\"viewport\" content=\"width=device-width\"></head><body>"
              "<main><h1>Sign in with " + label + "</h1>"
              "<p>This is the local stand-in for " + label + ". Choose the account to continue as.</p>"
              "<form method=\"post\" action=\"/api/auth/stand-in-provider\">"
              "<input type=\"hidden\" name=\"flow\" value=\"" + escaped_html(flow_token) + "\">"
              "<label>Email <input type=\"email\" name=\"email\" value=\"" + escaped_html(provider) +
              "-user@example.com\" required></label> "
              "<button type=\"submit\" name=\"action\" value=\"continue\">Continue</button> "
              "<button type=\"submit\" name=\"action\" value=\"cancel\" formnovalidate>Cancel</button>"
              "</form></main></body></html>";
  // Scripts, styles and images are all shut out, so the page has to work as bare HTML. Framing by
  // other pages is refused too.
  page.with_header("Content-Security-Policy",
                   "default-src 'none'; form-action " + form_targets(*flow) + "; frame-ancestors 'none'")
      .with_header("X-Content-Type-Options", "nosniff");
  return page;
}

http::Response stand_in_answer(app::ServiceContext& ctx, http::Request& request) {
  auto fields = http::form_fields(request);
  const bool proceed = fields["action"] == "continue";
  // Checked before the flow is used up, so a mistyped address can be corrected on the page.
  const std::string email = proceed ? normalized_email(fields["email"]) : "";
  // Taking the flow spends it for Continue and Cancel alike, so a second post of the same form
  // gets the 404.
  auto flow = ctx.short_tokens.take(token_kind::kProviderFlow, fields["flow"]);
  if (!flow) throw http::HttpError(404, "FLOW_NOT_FOUND", "This sign-in has expired. Start again from Velto.");
  const nlohmann::json state = nlohmann::json::parse(flow->payload);
  const bool native = state["kind"] == "native";
  if (!proceed) {
    // Cancelling leads to the app link for a native flow and to the error callback for a web one.
    const std::string back = native ? std::string(kAppSignInLink) : state["error_callback"].get<std::string>();
    return http::Response::redirect(with_query(back, "error", "access_denied"));
  }
  // The provider vouches for the address: an account is made (verified) the first time.
  const User user = ctx.users.find_or_create_verified(email, email.substr(0, email.find('@')));
  // A first sign-in leaves the account without profiles, so it gets its default one here, before
  // any session or code is handed out. Later sign-ins find the list filled and skip this.
  if (ctx.profiles.list(user.id).empty()) ctx.profiles.create(user.id, "Personal", true);
  const std::string provider = state["provider"];
  if (native) {
    // The payload is the provider, one space, then the challenge; native_exchange splits it the
    // same way.
    const std::string code = ctx.short_tokens.issue(token_kind::kNativeCode, user.id,
                                                    provider + " " + state["challenge"].get<std::string>(),
                                                    kNativeCodeLifetimeMs);
    return http::Response::redirect(with_query(kAppSignInLink, "code", code));
  }
  // The session reply is an API answer, but the browser needs a redirect. Only its cookies are
  // carried over, and the rest of the reply is dropped.
  http::Response reply = new_session_reply(ctx, user, provider);
  http::Response redirect = http::Response::redirect(state["callback"].get<std::string>());
  for (const auto& header : reply.headers)
    if (header.first == "Set-Cookie") redirect.headers.push_back(header);  // the browser keeps the session
  return redirect;
}

http::Response native_exchange(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string code = body.required_string("code", "Code");
  const std::string verifier = body.required_string("verifier", "Verifier");
  // Used up by any attempt: a code that leaked with a wrong verifier is worth nothing after.
  auto held = ctx.short_tokens.take(token_kind::kNativeCode, code);
  // Every failure below throws this one error, so the reply does not reveal whether the code, the
  // verifier or the account was at fault.
  const http::HttpError expired(400, "INVALID_CODE", "Sign in expired. Try again.");
  if (!held || !held->user_id) throw expired;
  // Splits at the first space: "apple" before it, the 64 digits after it. Provider names that pass
  // known_provider contain no space, so the cut is unambiguous.
  const std::string provider = held->payload.substr(0, held->payload.find(' '));
  const std::string challenge = held->payload.substr(held->payload.find(' ') + 1);
  // The challenge was visible in the start address, while the verifier is first sent here, so a
  // match shows that the caller is the app that began the flow.
  if (crypto::token_digest(verifier) != challenge) throw expired;
  // The account is loaded afresh, since it may have gone since the code was issued.
  auto user = ctx.users.find_by_id(*held->user_id);
  if (!user) throw expired;
  return new_session_reply(ctx, *user, provider);
}

}  // namespace

void register_provider_routes(http::Router& router, app::ServiceContext& ctx) {
  // Handlers keep a reference to the context, so it must live as long as the router does.
  auto bind = [&ctx](http::Response (*handler)(app::ServiceContext&, http::Request&)) {
    return [&ctx, handler](http::Request& request) { return handler(ctx, request); };
  };
  router.add("GET", "/api/auth/sign-in-methods", bind(sign_in_methods));
  router.add("POST", "/api/auth/sign-in/social", bind(social_sign_in));
  router.add("GET", "/api/auth/native-sign-in/start", bind(native_start));
  router.add("POST", "/api/auth/native-sign-in/exchange", bind(native_exchange));
  // Outside dev mode the page routes do not exist at all, so no one can sign in by simply typing
  // an address. The start routes stay registered and answer that the provider is unavailable.
  if (ctx.dev) {
    router.add("GET", "/api/auth/stand-in-provider", bind(stand_in_page));
    router.add("POST", "/api/auth/stand-in-provider", bind(stand_in_answer));
  }
}

}  // namespace velto::auth
