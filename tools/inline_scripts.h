#pragma once
// The inline scripts of an HTML page, as the browser will hash them for the
// content-security policy: the exact text between <script ...> and </script> of every
// script element without a src attribute, after the HTML parser's newline
// normalisation (CR LF and lone CR become LF).
#include <string>
#include <string_view>
#include <vector>

namespace velto::assets {

std::vector<std::string> inline_scripts(std::string_view html);

}  // namespace velto::assets
