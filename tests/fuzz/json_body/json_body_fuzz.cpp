// Any bytes as a JSON request body. Reading either gives an object or refuses with an
// HttpError; no other exception, and no stack overflow however deep the nesting. What was
// accepted must write back out (stored metadata, echoed replies) and read in again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http/http_error.h"
#include "http/json_body.h"
#include "http/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The depth check must catch every valid document the parse refuses.
  if (velto::http::parse_json_text(text).is_discarded() && nlohmann::json::accept(text) &&
      !velto::http::nests_deeper_than(text, velto::http::kMaxJsonNesting))
    __builtin_trap();

  velto::http::Request request;
  request.method = "POST";
  request.headers = {{"content-type", "application/json; charset=utf-8"}};
  request.body = text;
  try {
    const velto::http::JsonBody body(request);
    const std::string written = velto::http::json_text(body.object());
    if (velto::http::parse_json_text(written).is_discarded()) __builtin_trap();
    // The field readers on whatever type each field turned out to be.
    for (const char* field : {"name", "size", "flag", "metadata"}) {
      try { (void)body.optional_string(field, "Name"); } catch (const velto::http::HttpError&) {}
      try { (void)body.optional_integer(field, "Size"); } catch (const velto::http::HttpError&) {}
      try { (void)body.boolean(field, "Flag"); } catch (const velto::http::HttpError&) {}
      (void)velto::http::json_text(body.raw(field));
    }
  } catch (const velto::http::HttpError& refused) {
    if (refused.status != 400) __builtin_trap();
  }
  return 0;
}
