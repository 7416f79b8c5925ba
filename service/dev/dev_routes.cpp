/*
 * Lets a test read sent mail and arrange faults over HTTP. The mailbox and fault handlers check
 * for a loopback caller before doing anything else. A posted fault passes through parse_fault,
 * which checks every field, and then joins the shared FaultInjector list that take() later spends.
 */
#include "dev/dev_routes.h"

#include <algorithm>

#include "dev/fault_injector.h"
#include "dev/route_table_route.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "storage/timestamps.h"

namespace velto::dev {

namespace {

void require_loopback(const http::Request& request) {
  if (!request.from_loopback) throw http::HttpError(403, "LOOPBACK_ONLY", "This is only available on this computer.");
}

nlohmann::json mail_json(const mail::Mail& mail) {
  // An absent link or code is sent as an explicit null, so both keys are present in every mail
  // object.
  auto optional = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  return {{"to", mail.to},           {"subject", mail.subject},          {"text", mail.text},
          {"link", optional(mail.link)}, {"code", optional(mail.code)}, {"sent_at", storage::iso8601(mail.sent_at)}};
}

Fault parse_fault(const http::Request& request) {
  http::JsonBody body(request);
  Fault fault;
  fault.path_prefix = body.required_string("path", "Path");
  // The empty check must come first, since [0] needs a character to read.
  if (fault.path_prefix.empty() || fault.path_prefix[0] != '/') throw http::bad_request("Path must start with /.");
  if (fault.path_prefix.compare(0, 5, "/dev/") == 0 || fault.path_prefix == "/dev" || fault.path_prefix == "/")
    throw http::bad_request("Faults cannot be put on the /dev routes.");
  fault.method = body.optional_string("method", "Method");
  // FaultInjector::take compares methods exactly, so "get" has to be stored as "GET" to match.
  if (fault.method) std::transform(fault.method->begin(), fault.method->end(), fault.method->begin(), ::toupper);
  auto kind = fault_kind_from_name(body.required_string("kind", "Kind"));
  if (!kind) throw http::bad_request("Kind must be unauthorized_once, auth_unavailable, confirmation_required, delay or drop.");
  fault.kind = *kind;
  // Checked while still a long long, so a huge value is refused rather than cut down to fit an
  // int.
  const long long times = body.optional_integer("times", "Times").value_or(1);
  if (times < 1 || times > 1000) throw http::bad_request("Times must be between 1 and 1000.");
  fault.times = static_cast<int>(times);
  // This tests presence, not value: a retry_after of 0 is kept, and a missing one stays empty.
  if (auto retry = body.optional_integer("retry_after", "Retry after")) {
    if (*retry < 0 || *retry > 3600) throw http::bad_request("Retry after must be between 0 and 3600 seconds.");
    fault.retry_after_seconds = static_cast<int>(*retry);
  }
  const long long delay = body.optional_integer("delay_ms", "Delay").value_or(500);
  if (delay < 0 || delay > 60000) throw http::bad_request("Delay must be between 0 and 60000 ms.");
  fault.delay_ms = static_cast<int>(delay);
  return fault;
}

}  // namespace

// The handlers keep references to the mailer and the injector, so both must outlive the router.
void register_dev_routes(http::Router& router, app::ServiceContext& context) {
  mail::Mailer& mailer = context.mailer;
  FaultInjector& faults = context.faults;
  router.add("GET", "/dev/mailbox", [&mailer](http::Request& request) {
    require_loopback(request);
    nlohmann::json out = nlohmann::json::array();
    for (const mail::Mail& mail : mailer.mailbox(request.query_value("to"))) out.push_back(mail_json(mail));
    return http::Response::envelope(out);
  });
  router.add("POST", "/dev/faults", [&faults](http::Request& request) {
    require_loopback(request);
    // parse_fault throws on a bad body before add runs, so a refused request leaves the list as it
    // was.
    faults.add(parse_fault(request));
    return http::Response::no_content();
  });
  router.add("DELETE", "/dev/faults", [&faults](http::Request& request) {
    require_loopback(request);
    faults.clear();
    return http::Response::no_content();
  });
  register_route_table_route(router);
}

}  // namespace velto::dev
