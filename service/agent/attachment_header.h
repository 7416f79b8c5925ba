#pragma once
// The Content-Disposition of a download. File names come from the agent or the user, so
// they are never written into the header as they are: a quote, a backslash or a line break
// would end the value or the header early.

#include <string>

namespace velto::agent {

// `attachment; filename="<ASCII with unsafe characters as _>"; filename*=UTF-8''<percent-encoded>`
std::string attachment_disposition(const std::string& file_name);

}  // namespace velto::agent
