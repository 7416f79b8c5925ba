// Profile photos: upload (images only, checked by content; size cap), the user's `image`,
// serving under /avatars/ and nothing else from the data folder.

#include <gtest/gtest.h>

#include "test_accounts.h"

namespace velto::test {
namespace {

// The length is given because the bytes include NULs; without it the string would end at the first
// one, after 8 bytes. There is a header but no picture data, so these tests rely on the upload
// judging a file by how it begins.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33);

// Builds the multipart body by hand so that a test can choose the field name and claim a type that
// does not fit the bytes. The line break before the closing boundary belongs to the boundary and
// not to the file, which is why the photo can come back byte for byte.
Reply upload(const ServiceProcess& service, const std::string& token, const std::string& field,
             const std::string& bytes, const std::string& claimed_type = "image/png") {
  const std::string boundary = "velto-test-boundary";
  const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field +
                           "\"; filename=\"photo.png\"\r\nContent-Type: " + claimed_type + "\r\n\r\n" + bytes + "\r\n--" +
                           boundary + "--\r\n";
  auto headers = bearer(token);
  headers["Content-Type"] = "multipart/form-data; boundary=" + boundary;
  return send("POST", service.api() + "/api/auth/user/avatar", body, headers);
}

TEST(Avatar, UploadServeAndReplace) {
  ServiceProcess service;
  Account account = verified_account(service, "photo@example.com");
  Reply uploaded = upload(service, account.session_token, "file", kPng);
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  const std::string image = uploaded.json()["imageUrl"];
  // rfind with position 0 looks at the start of the string alone, so this is a prefix check.
  EXPECT_EQ(image.rfind("/avatars/", 0), 0u) << image;
  EXPECT_EQ(uploaded.json()["user"]["image"], image);
  EXPECT_EQ(get(service.api() + "/api/auth/get-session", bearer(account.session_token)).json()["user"]["image"], image);

  // Fetched without a token: a stored photo is served to callers who are not signed in.
  Reply served = get(service.api() + image);
  ASSERT_EQ(served.status, 200);
  EXPECT_EQ(served.body, kPng);
  EXPECT_EQ(served.header("content-type"), "image/png");
  EXPECT_EQ(served.header("x-content-type-options"), "nosniff");

  const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + "rest of a jpeg";
  // The bytes are a JPEG while the claim stays image/png, so the two disagree on purpose.
  Reply replaced = upload(service, account.session_token, "file", jpeg, "image/png");
  ASSERT_EQ(replaced.status, 200);
  EXPECT_EQ(get(service.api() + replaced.json()["imageUrl"].get<std::string>()).header("content-type"), "image/jpeg")
      << "the type comes from the bytes, not the claim";
  EXPECT_EQ(get(service.api() + image).status, 404) << "the old photo is gone";
}

TEST(Avatar, RefusesWhatIsNotAnAcceptableImage) {
  ServiceProcess service;
  Account account = verified_account(service, "notphoto@example.com");
  // The oversized row begins as a valid PNG, so its size (2 MiB plus 33 bytes) is the one ground
  // for refusal. The wrong field name likewise comes with good bytes.
  const struct {
    const char* what;
    std::string field, bytes;
    int status;
    const char* code;
  } cases[] = {
      {"text named .png", "file", "just some text", 400, "INVALID_IMAGE"},
      {"an SVG (script inside)", "file", "<svg xmlns='http://www.w3.org/2000/svg'><script>1</script></svg>", 400, "INVALID_IMAGE"},
      {"a GIF", "file", "GIF89a\x01\x00\x01\x00", 400, "INVALID_IMAGE"},
      {"an empty file", "file", "", 400, "INVALID_IMAGE"},
      {"another field name", "photo", kPng, 400, "MISSING_FILE"},
      {"over 2 MB", "file", kPng + std::string(2 * 1024 * 1024, '\0'), 413, "IMAGE_TOO_LARGE"},
  };
  for (const auto& c : cases) {
    Reply reply = upload(service, account.session_token, c.field, c.bytes);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.json()["code"], c.code) << c.what;
  }
  EXPECT_EQ(upload(service, "not-a-session", "file", kPng).status, 401);
  // None of the refused uploads may leave a trace on the account, so the image is still null after
  // all of them.
  EXPECT_TRUE(get(service.api() + "/api/auth/get-session", bearer(account.session_token)).json()["user"]["image"].is_null());
}

TEST(Avatar, ServesNothingButStoredPhotos) {
  ServiceProcess service;
  // The slashes and dots are percent-encoded so that they reach the service as written instead of
  // being resolved as path steps on the way. The other paths name a photo that was never stored,
  // an extension that is no image, and a key file.
  for (const char* path : {"/avatars/..%2Fvelto.db", "/avatars/..%2Fsigning.key", "/avatars/%2E%2E%2Fsecrets.key",
                           "/avatars/01ARZ3NDEKTSV4RRFFQ69G5FAV.png", "/avatars/01ARZ3NDEKTSV4RRFFQ69G5FAV.db",
                           "/avatars/signing.key"}) {
    Reply reply = get(service.api() + path);
    EXPECT_GE(reply.status, 400) << path;
    // The reply must not repeat the requested name either, as two of the paths contain this word.
    EXPECT_EQ(reply.body.find("signing"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace velto::test
