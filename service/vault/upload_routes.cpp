// /v1/vault/uploads: resumable chunked uploads. A session promises a size, chunk size and
// SHA-256; chunks arrive in any order and are stored as they come; finalize assembles
// them, checks the digest and only then makes the item.

#include <charconv>
#include <limits>

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "storage/timestamps.h"
#include "vault/content_type.h"
#include "vault/item_intake.h"
#include "vault/item_names.h"
#include "vault/owned_records.h"
#include "vault/vault_routes.h"

namespace velto::vault {

namespace {

// Chunk, finalize and cancel requests share this 409, so a client meets one answer whenever a
// finalize is running.
http::HttpError finalize_in_progress() { return http::HttpError(409, "UPLOAD_FINALIZE_IN_PROGRESS", kFinalizeInProgress); }

std::string megabytes(std::int64_t bytes) {
  char text[32];
  // A megabyte here is 1024 * 1024 bytes: 1572864 gives "1.5 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// Lowers the caller's string in place as it checks it. Digests are later compared as text with the
// lower-case output of UploadChunks, so an upper-case one would otherwise never match.
bool is_sha256_hex(std::string& text) {
  if (text.size() != 64) return false;
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::int64_t whole_number(const nlohmann::json& request, const char* field, const std::string& label) {
  // A number written as 5.0 is refused too, because the parser keeps it as floating point.
  if (!request.contains(field) || !request[field].is_number_integer())
    throw http::bad_request(label + " must be a whole number.", "INVALID_FIELD");
  // Past the signed range the parser keeps an unsigned number, which would wrap round to a
  // negative one; it is simply very large, and the limits below say so.
  if (request[field].is_number_unsigned() &&
      request[field].get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::numeric_limits<std::int64_t>::max();
  // Negative values pass through here; the callers set their own lower bounds.
  return request[field].get<std::int64_t>();
}

std::string text_field(const nlohmann::json& request, const char* field, const std::string& label) {
  if (!request.contains(field) || !request[field].is_string())
    throw http::bad_request(label + " is required.", "MISSING_FIELD");
  return request[field].get<std::string>();
}

// A session from one request object, checked against the limits; nothing is stored yet.
UploadSession session_from(const nlohmann::json& request, const Owner& owner, const VaultOptions& options) {
  if (!request.is_object()) throw http::bad_request("Each upload must be an object.", "INVALID_FIELD");
  UploadSession s;
  s.file_name = checked_name(text_field(request, "file_name", "File name"), "File name");
  s.file_size = whole_number(request, "file_size", "File size");
  if (s.file_size < 0) throw http::bad_request("File size cannot be negative.", "INVALID_FIELD");
  // This also stops the capped value whole_number gives for enormous numbers, as long as the limit
  // is below it, before it enters the chunk arithmetic. A size of zero is allowed.
  if (s.file_size > options.max_file_bytes)
    throw http::HttpError(413, "FILE_TOO_LARGE",
                          s.file_name + " is larger than the " + megabytes(options.max_file_bytes) + " limit.");
  s.kind = request.contains("kind") ? text_field(request, "kind", "Kind") : "file";
  if (s.kind != "file") throw http::bad_request("Only files can be uploaded in chunks.", "INVALID_FIELD");
  s.chunk_size = request.contains("chunk_size") ? whole_number(request, "chunk_size", "Chunk size") : options.chunk_size;
  // options.chunk_size is the default and the ceiling, and is also handed to the chunk route as
  // its body limit, so a client may choose smaller chunks but not larger ones.
  if (s.chunk_size < kMinChunkSize || s.chunk_size > options.chunk_size)
    throw http::bad_request("Chunk size must be from " + std::to_string(kMinChunkSize) + " to " +
                                std::to_string(options.chunk_size) + " bytes.",
                            "INVALID_CHUNK_SIZE");
  s.checksum_sha256 = text_field(request, "checksum_sha256", "Checksum");
  if (!is_sha256_hex(s.checksum_sha256))
    throw http::bad_request("Checksum must be a SHA-256 digest in hex.", "INVALID_FIELD");
  // Absent and null metadata both become an empty object, so the lookups below need no further
  // test.
  s.metadata = request.contains("metadata") && !request["metadata"].is_null() ? request["metadata"] : nlohmann::json::object();
  if (!s.metadata.is_object()) throw http::bad_request("Metadata must be an object.", "INVALID_FIELD");
  if (s.metadata.contains("content_sha256")) {
    std::string declared = s.metadata["content_sha256"].is_string() ? s.metadata["content_sha256"].get<std::string>() : "";
    // is_sha256_hex must run first: it lowers `declared`, and the checksum was lowered above, so
    // digests that differ only in letter case still match.
    if (!is_sha256_hex(declared) || declared != s.checksum_sha256)
      throw http::bad_request("The content checksum does not match the upload checksum.", "INVALID_FIELD");
  }
  // A type that is missing or not text does not fail the upload; it falls back to kOctetStream.
  s.content_type = s.metadata.contains("content_type") && s.metadata["content_type"].is_string()
                       ? safe_content_type(s.metadata["content_type"].get<std::string>())
                       : kOctetStream;
  // An empty file is still one (empty) chunk, so every upload sends at least one.
  s.total_chunks = std::max<std::int64_t>(1, (s.file_size + s.chunk_size - 1) / s.chunk_size);
  const std::int64_t now = storage::now_ms();
  s.id = crypto::new_ulid(now);
  // The item's id is fixed now, long before the item exists. Each finalize of this session
  // therefore works towards the same item, which is how a repeated one finds it.
  s.item_id = crypto::new_ulid(now);
  s.user_id = owner.user_id;
  s.profile_id = owner.profile_id;
  // From here finalize moves the status to "finalized" or "failed"; both end the upload, and
  // neither accepts more chunks.
  s.status = "pending";
  s.created_at = s.updated_at = now;
  return s;
}

nlohmann::json reply_for(Vault& vault, const UploadSession& session) {
  // The folder is read only for a pending session, since finalize clears it when it sets either
  // other status; those replies list no chunks.
  const auto received = session.status == "pending" ? vault.chunks.received(session.id, session.total_chunks)
                                                     : std::vector<std::int64_t>();
  return session_json(session, received, vault.sessions.ttl_ms());
}

std::int64_t chunk_index(const std::string& text, const UploadSession& session) {
  std::int64_t index = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The whole text must be a number in range: "2x" stops early, and "-1" parses but is below zero.
  // A file of two and a half chunk sizes has 3 chunks, so 0 to 2 pass and 3 is refused.
  if (error != std::errc() || end != text.data() + text.size() || index < 0 || index >= session.total_chunks)
    throw http::bad_request("Chunk index " + text + " is out of range: this upload has " +
                                std::to_string(session.total_chunks) + " chunk" +
                                (session.total_chunks == 1 ? "" : "s") + ".",
                            "CHUNK_OUT_OF_RANGE");
  return index;
}

// Works in a fixed order: claim the session, read it again, count the chunks, assemble them into a
// staging file, compare size and digest, commit the payload, take in the item, then set the status
// and clear the chunks. An exception before the status changes leaves the session pending with its
// chunks still there.
nlohmann::json finalize(Vault& vault, const Owner& owner, const std::string& session_id) {
  // Looked up before the claim, so another owner's id gives 404 even while that upload is being
  // finalized, not the 409 below.
  require_session(vault, owner, session_id);
  if (!vault.finalizing.try_begin(session_id)) throw finalize_in_progress();
  // The hold spans the rest of the function, so a cancel or a second finalize gets the 409
  // meanwhile.
  FinalizeHold hold(vault.finalizing, session_id);
  // g_usleep takes microseconds, so 250 ms becomes 250000. The wait comes after the claim, so
  // other requests see a finalize running during it; zero skips it.
  if (vault.options.finalize_delay_ms > 0) g_usleep(static_cast<gulong>(vault.options.finalize_delay_ms) * 1000);
  // Read again under the hold: a cancel may have come first.
  const UploadSession session = require_session(vault, owner, session_id);
  if (session.status == "finalized") {
    // A repeated finalize (the first reply was lost) gets the same item.
    if (auto item = vault.items.find(owner, session.item_id)) return item_json(*item);
    // The session was finalized but its item is gone, and the chunks were cleared at that time, so
    // there is nothing to build it from again.
    throw http::not_found("This upload was not found. Start it again.");
  }
  if (session.status != "pending")
    throw http::HttpError(409, "UPLOAD_FAILED", "This upload could not be checked. Start it again.");
  const auto received = vault.chunks.received(session.id, session.total_chunks);
  // write gives each index one file name and received drops indexes out of range, so a full count
  // means no index is absent. With 3 chunks expected and 0 and 2 stored, the reply says 1 of 3 is
  // missing.
  if (static_cast<std::int64_t>(received.size()) < session.total_chunks) {
    const std::int64_t missing = session.total_chunks - static_cast<std::int64_t>(received.size());
    throw http::bad_request("This upload is missing " + std::to_string(missing) + " of " +
                                std::to_string(session.total_chunks) + " chunks.",
                            "UPLOAD_INCOMPLETE");
  }
  // The content is built at a staging path and is committed only once its size and digest match
  // the session.
  const auto staging = vault.payloads.staging_path_of(session.item_id);
  AssembledFile assembled;
  try {
    assembled = vault.chunks.assemble(session.id, session.total_chunks, staging);
  } catch (...) {
    std::error_code ec;
    // The error code keeps a failed removal from throwing and hiding the first exception. Chunks
    // and status are left alone, unlike on a mismatch, so a passing disk error does not cost the
    // client the upload.
    std::filesystem::remove(staging, ec);
    throw;
  }
  if (assembled.size != session.file_size || assembled.sha256_hex != session.checksum_sha256) {
    // Nothing is kept: not the file, not the chunks (one of them is wrong and nobody can
    // tell which), and the session can no longer be resumed, so the client starts over.
    std::error_code ec;
    std::filesystem::remove(staging, ec);
    vault.chunks.remove_all(session.id);
    vault.sessions.set_status(session.id, "failed");
    throw http::bad_request("The uploaded file does not match its checksum, so it was not saved. Upload it again.",
                            "CHECKSUM_MISMATCH");
  }
  // The payload is committed before the item is taken in, so a failed commit leaves no item record
  // without content.
  vault.payloads.commit(session.item_id);
  VaultItem item;
  item.id = session.item_id;
  item.user_id = session.user_id;
  item.profile_id = session.profile_id;
  item.name = session.file_name;
  item.kind = session.kind;
  item.metadata = session.metadata;
  item.content_type = session.content_type;
  item.size_bytes = assembled.size;
  item.sha256 = assembled.sha256_hex;
  item.created_at = item.updated_at = storage::now_ms();
  take_in_new_item(vault, item);
  // Set only after the item is taken in, and before the chunks go. Clearing the chunks first could
  // leave a session that is still pending but has nothing to assemble.
  vault.sessions.set_status(session.id, "finalized");
  vault.chunks.remove_all(session.id);
  // The reply shows the record as the store holds it, with the local copy used when the lookup
  // finds nothing.
  auto stored = vault.items.find(owner, item.id);
  return item_json(stored ? *stored : item);
}

}  // namespace

// The chunk route's size limit is taken from the options once, at registration, while session_from
// reads them on each request; changing options.chunk_size later would make the two disagree.
void register_upload_routes(http::Router& router, Vault& vault) {
  router.add("POST", "/v1/vault/uploads", [&vault](http::Request& request) {
    http::JsonBody body(request);
    UploadSession session = session_from(body.object(), owner_of(request), vault.options);
    vault.sessions.insert(session);
    return http::Response::envelope(reply_for(vault, session), 201);
  });

  router.add("POST", "/v1/vault/uploads/batch", [&vault](http::Request& request) {
    http::JsonBody body(request);
    const nlohmann::json& files = body.raw("files");
    if (!files.is_array() || files.empty()) throw http::bad_request("Files must be a list of uploads.", "INVALID_FIELD");
    // Counted before the entries are parsed, so an oversized batch is refused without checking its
    // files.
    if (static_cast<int>(files.size()) > vault.options.max_batch_files)
      throw http::bad_request("You can upload up to " + std::to_string(vault.options.max_batch_files) +
                                  " files at once.",
                              "TOO_MANY_FILES");
    // All checked before any is stored: a refused batch leaves no half of itself behind.
    std::vector<UploadSession> sessions;
    for (const auto& file : files) sessions.push_back(session_from(file, owner_of(request), vault.options));
    nlohmann::json out = nlohmann::json::array();
    // Replies keep the order of the request, so a client can pair them with its files by position.
    for (const UploadSession& session : sessions) {
      vault.sessions.insert(session);
      out.push_back(reply_for(vault, session));
    }
    return http::Response::envelope(out, 201);
  });

  router.add("GET", "/v1/vault/uploads/:id", [&vault](http::Request& request) {
    // The reply for a pending session includes the stored chunk indexes, so a client that was cut
    // off can send just the others.
    return http::Response::envelope(reply_for(vault, require_session(vault, owner_of(request), request.params["id"])));
  });

  router.add("POST", "/v1/vault/uploads/:id/chunks/:index", [&vault](http::Request& request) {
    const UploadSession session = require_session(vault, owner_of(request), request.params["id"]);
    const std::int64_t index = chunk_index(request.params["index"], session);
    // A chunk replaced during assembly could spoil the digest, hence the refusal while a finalize
    // is running.
    if (vault.finalizing.running(session.id)) throw finalize_in_progress();
    if (session.status != "pending")
      throw http::HttpError(409, "UPLOAD_NOT_PENDING", "This upload no longer takes chunks. Start it again.");
    const std::int64_t expected = expected_chunk_bytes(session, index);
    // received goes by file names and never looks at sizes, so this is where a chunk of the wrong
    // length is caught before finalize.
    if (static_cast<std::int64_t>(request.body.size()) != expected)
      throw http::bad_request("Chunk " + std::to_string(index) + " must be " + std::to_string(expected) +
                                  " bytes, not " + std::to_string(request.body.size()) + ".",
                              "WRONG_CHUNK_SIZE");
    // Sending an index again writes the same file, so a client that lost the reply can repeat the
    // request.
    vault.chunks.write(session.id, index, request.body);
    vault.sessions.touch(session.id);
    // The session was read before the write, but reply_for lists the folder afresh, so the new
    // chunk is included.
    return http::Response::envelope(reply_for(vault, session));
  }, static_cast<std::size_t>(vault.options.chunk_size));

  // Assembly and hashing of a large file take a while: off the main loop, so other
  // requests (and a second finalize, which gets 409) are answered meanwhile.
  router.add("POST", "/v1/vault/uploads/:id/finalize", [&vault](http::Request& request) {
    return http::Response::envelope(finalize(vault, owner_of(request), request.params["id"]));
  }, http::kJsonBodyLimit, http::Runs::kOnWorkerThread);

  router.add("DELETE", "/v1/vault/uploads/:id", [&vault](http::Request& request) {
    const UploadSession session = require_session(vault, owner_of(request), request.params["id"]);
    // Cancel takes the same claim as finalize, so chunks are not removed in the middle of an
    // assembly and no finalize starts during the removal.
    if (!vault.finalizing.try_begin(session.id)) throw finalize_in_progress();
    FinalizeHold hold(vault.finalizing, session.id);
    // Chunks go before the session. If removing the session fails, the id still exists and the
    // cancel can be repeated; a folder that could not be deleted becomes an orphan for
    // remove_orphans.
    vault.chunks.remove_all(session.id);
    vault.sessions.remove(session.id);
    return http::Response::no_content();
  });
}

}  // namespace velto::vault
