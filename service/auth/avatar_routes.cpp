/*
 * Stores and serves profile photos as files, with the user's record holding the public path. An
 * upload passes the session, size and content checks before anything touches the disk; then the
 * new file is written, the user is pointed at it, and the old file goes last. Serving goes the
 * other way, from the path's file name to the disk. Both sides rely on the same name check to keep
 * file access inside the avatar folder.
 */
#include "auth/avatar_routes.h"

#include <fstream>
#include <sstream>

#include "auth/session_lookup.h"
#include "auth/image_type.h"
#include "crypto/ulid.h"
#include "http/form_body.h"
#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::auth {

namespace {

// Does double duty: it starts the path saved on the user, and it later tells photos stored here
// from image values that came from elsewhere.
constexpr const char* kPathPrefix = "/avatars/";
// The whole multipart body may carry a little more than the image itself.
constexpr std::size_t kMaxUploadBody = 8 * 1024 * 1024;

http::HttpError not_an_image() { return http::HttpError(400, "INVALID_IMAGE", "Use a JPEG, PNG, or WebP image."); }

std::filesystem::path avatar_folder(const app::ServiceContext& ctx) { return ctx.data_dir / "avatars"; }

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  // Written beside and renamed into place, so a half-written photo is never served.
  const std::filesystem::path partial = file.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the check brings out buffered write errors such as a full disk, so a
    // truncated file is not renamed into place.
    if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
  }
  std::filesystem::rename(partial, file);
}

http::Response upload(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  auto bytes = http::multipart_field(request, "file");
  if (!bytes) throw http::bad_request("Choose a photo to upload.", "MISSING_FILE");
  if (bytes->empty()) throw http::bad_request("Choose a valid image file.", "INVALID_IMAGE");
  if (bytes->size() > kMaxAvatarBytes) throw http::HttpError(413, "IMAGE_TOO_LARGE", "Image must be 2 MB or smaller.");
  // The detected type also supplies the stored extension, which later decides the content type
  // when the photo is served.
  auto type = sniff_image_type(*bytes);
  if (!type) throw not_an_image();

  std::filesystem::create_directories(avatar_folder(ctx));
  const std::string name = crypto::new_ulid(storage::now_ms()) + "." + type->extension;
  write_file(avatar_folder(ctx) / name, *bytes);
  const std::string image = std::string(kPathPrefix) + name;
  // Runs after the file is in place, so the user's record does not point at a photo that failed to
  // save.
  ctx.users.set_image(who.user.id, image);
  // The previous photo is no longer anyone's.
  if (who.user.image && who.user.image->rfind(kPathPrefix, 0) == 0) {
    // `who` was read before set_image, so it still holds the previous path. Removal is best
    // effort: a file that cannot be deleted does not fail an upload that has already succeeded.
    const std::string old = who.user.image->substr(std::string_view(kPathPrefix).size());
    std::error_code ignored;
    if (is_avatar_file_name(old)) std::filesystem::remove(avatar_folder(ctx) / old, ignored);
  }
  User updated = *ctx.users.find_by_id(who.user.id);
  return http::Response::json({{"imageUrl", image}, {"user", user_json(updated)}});
}

http::Response serve(app::ServiceContext& ctx, http::Request& request) {
  const std::string& name = request.params.at("file");
  if (!is_avatar_file_name(name)) throw http::not_found();
  std::ifstream in(avatar_folder(ctx) / name, std::ios::binary);
  if (!in) throw http::not_found();
  std::stringstream bytes;
  bytes << in.rdbuf();
  http::Response reply;
  // Dereferencing without a check relies on is_avatar_file_name above, which has already required
  // a known extension.
  reply.content_type = image_type_for_extension(name.substr(name.find('.') + 1))->content_type;
  reply.body = bytes.str();
  // Names are never reused, so a photo can be cached for good.
  reply.with_header("Cache-Control", "public, max-age=31536000, immutable").with_header("X-Content-Type-Options", "nosniff");
  return reply;
}

}  // namespace

// A ULID has 26 characters, so the first dot must sit at index 26. Everything after it must equal
// a known extension: "<ULID>.jpg" passes, while "<ULID>.jpg.part" yields "jpg.part" and fails, as
// does a name with a path separator.
bool is_avatar_file_name(const std::string& name) {
  const auto dot = name.find('.');
  return dot == 26 && crypto::is_ulid(name.substr(0, dot)) && image_type_for_extension(name.substr(dot + 1)).has_value();
}

void register_avatar_routes(http::Router& router, app::ServiceContext& ctx) {
  router.add("POST", "/api/auth/user/avatar", [&ctx](http::Request& r) { return upload(ctx, r); }, kMaxUploadBody);
  router.add("GET", "/avatars/:file", [&ctx](http::Request& r) { return serve(ctx, r); });
}

}  // namespace velto::auth
