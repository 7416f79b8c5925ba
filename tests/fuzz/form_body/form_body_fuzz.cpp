// Bodies browsers post from forms, on any bytes. The first byte picks the reader:
//   even  the rest is an application/x-www-form-urlencoded body
//   odd   the rest is "<Content-Type header>\n<multipart body>"
// Whatever a field holds, writing it into a JSON reply must not throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http/form_body.h"
#include "http/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  velto::http::Request request;
  request.method = "POST";
  if (data[0] % 2 == 0) {
    request.headers = {{"content-type", "application/x-www-form-urlencoded"}};
    request.body = rest;
    for (const auto& [name, value] : velto::http::form_fields(request))
      (void)velto::http::json_text({{name, value}});
    return 0;
  }
  const std::size_t newline = rest.find('\n');
  if (newline == std::string::npos) return 0;
  request.headers = {{"content-type", rest.substr(0, newline)}};
  request.body = rest.substr(newline + 1);
  if (auto file = velto::http::multipart_field(request, "file")) (void)velto::http::json_text(*file);
  return 0;
}
