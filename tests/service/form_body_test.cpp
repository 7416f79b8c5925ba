// Form and multipart bodies as the sign-in page and the photo upload read them, including
// inputs the fuzzer found: each must be refused cleanly, never read beyond the body.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/form_body.h"

using namespace std::string_literals;

namespace {

velto::http::Request posted(std::string content_type, std::string body) {
  velto::http::Request request;
  request.method = "POST";
  request.headers = {{"content-type", std::move(content_type)}};
  request.body = std::move(body);
  return request;
}

constexpr const char* kMultipart = "multipart/form-data; boundary=XyZ";

struct MultipartCase {
  const char* what;
  const char* content_type;
  std::string body;
  std::optional<std::string> file;
};

TEST(MultipartField, ReadsTheNamedFieldAndRefusesWhatIsNotAWholePart) {
  const MultipartCase cases[] = {
      {"the file among other fields", kMultipart,
       "--XyZ\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n"
       "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
       "Content-Type: image/png\r\n\r\nPNG\0DATA\r\n--XyZ--\r\n"s,
       "PNG\0DATA"s},
      {"no field of that name", kMultipart,
       "--XyZ\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n--XyZ--\r\n", std::nullopt},
      // Found by the fuzzer: a part whose headers never end was searched past the body's end.
      // The over-read itself shows only under AddressSanitizer: `make fuzz` replays this input
      // (tests/fuzz/form_body/seeds/part_headers_unterminated) on every run.
      {"part headers without the blank line after them", kMultipart,
       "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\nx\r\n--XyZ--\r\n", std::nullopt},
      {"no closing boundary", kMultipart, "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n", std::nullopt},
      {"no boundary given", "multipart/form-data", "--XyZ\r\n\r\nx\r\n--XyZ--\r\n", std::nullopt},
      {"not multipart at all", "application/json", "{\"file\":\"x\"}", std::nullopt},
  };
  for (const MultipartCase& c : cases) {
    EXPECT_EQ(velto::http::multipart_field(posted(c.content_type, c.body), "file"), c.file) << c.what;
  }
}

TEST(FormFields, DecodesEscapesAndDropsPairsThatDoNotDecode) {
  const auto fields = velto::http::form_fields(
      posted("application/x-www-form-urlencoded", "email=a%40b.example&action=continue&flow=%ZZ"));
  EXPECT_EQ(fields.at("email"), "a@b.example");
  EXPECT_EQ(fields.at("action"), "continue");
  EXPECT_EQ(fields.count("flow"), 0u);
}

}  // namespace
