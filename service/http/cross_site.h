#pragma once
// Requests another site's page makes a browser send with our cookies. SameSite=Lax keeps the
// session cookie off most of them, not all (a page on another port of this host is the same
// site), and a plain form post needs no preflight. A request that may change something,
// carries one of our cookies and names an origin that is not ours is refused; one without
// an Origin does not come from a page's script or form and is left to the route.

#include "http/request.h"

namespace velto::http {

bool is_cross_site_cookie_request(const Request& request);

}  // namespace velto::http
