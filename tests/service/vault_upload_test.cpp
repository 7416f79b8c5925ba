// Chunked uploads against the real service: assembly, checksum, cancel, the finalize guard,
// batches and the limits.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "vault_fixture.h"

namespace velto::test {
namespace {

// Passed to the service as its chunk size and used by the client for cutting, so the two cannot
// drift apart.
constexpr std::int64_t kChunk = 65536;

ServiceProcess::Config small_chunks(std::vector<std::string> more = {}) {
  // The limits are low so that tests reach them cheaply. The batch and health tests repeat 1000000
  // and 3 as plain numbers, so a change here has to be made there too.
  std::vector<std::string> args = {"--chunk-bytes", std::to_string(kChunk), "--max-file-bytes", "1000000",
                                   "--max-batch-files", "3"};
  // Extra options go after the fixed ones, which lets one test add a delay while keeping the same
  // limits.
  args.insert(args.end(), more.begin(), more.end());
  return {true, args, {}};
}

std::string make_session(const VaultUser& user, const std::string& name, const std::string& bytes) {
  // The content type given here is what the content route is later expected to send back.
  Reply made = user.call_json("POST", "/v1/vault/uploads", upload_request(name, bytes, kChunk, "text/plain"));
  EXPECT_EQ(made.status, 201) << made.body;
  return made.json()["data"]["id"];
}

// Returns the whole reply without judging it, because some tests expect a 200 and others a 409.
Reply send_chunk(const VaultUser& user, const std::string& session, std::int64_t index, const std::string& bytes) {
  return user.call("POST", "/v1/vault/uploads/" + session + "/chunks/" + std::to_string(index), bytes, false);
}

Reply finalize(const VaultUser& user, const std::string& session) {
  return user.call_json("POST", "/v1/vault/uploads/" + session + "/finalize", nlohmann::json::object());
}

std::size_t stored_files(const ServiceProcess& service) {
  std::size_t count = 0;
  // Counts the direct entries of the item folder. The iterator throws if the folder does not
  // exist, so the service must have created it, even when nothing is stored.
  for (const auto& entry : std::filesystem::directory_iterator(service.data_dir() / "vault" / "items")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST(VaultUpload, ChunksInAnyOrderAssembleIntoTheSameBytes) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "order@example.com");
  // 197842 bytes: three full chunks and a last one of 1234 bytes.
  const std::string bytes = test_bytes(3 * kChunk + 1234);
  const std::string id = make_session(user, "notes.txt", bytes);

  // The short last chunk goes first, so the service has to place data by index and not by order of
  // arrival.
  for (std::int64_t index : {3, 1, 0, 2}) {
    Reply sent = send_chunk(user, id, index, chunk_of(bytes, index, kChunk));
    ASSERT_EQ(sent.status, 200) << sent.body;
  }
  Reply state = user.get("/v1/vault/uploads/" + id);
  // The list is ascending although the chunks came as 3, 1, 0, 2.
  EXPECT_EQ(state.json()["data"]["chunks_received"], nlohmann::json({0, 1, 2, 3}));
  EXPECT_EQ(state.json()["data"]["progress_pct"], 100);
  EXPECT_EQ(state.json()["data"]["total_chunks"], 4);

  Reply done = finalize(user, id);
  ASSERT_EQ(done.status, 200) << done.body;
  const nlohmann::json item = done.json()["data"];
  EXPECT_EQ(item["name"], "notes.txt");
  EXPECT_EQ(item["kind"], "file");
  EXPECT_EQ(item["id"].get<std::string>().size(), 26u);

  Reply content = user.get("/v1/vault/items/" + item["id"].get<std::string>() + "/content");
  ASSERT_EQ(content.status, 200);
  EXPECT_EQ(content.header("content-type"), "text/plain");
  EXPECT_EQ(content.header("x-content-type-options"), "nosniff");
  EXPECT_TRUE(content.body == bytes) << "content differs from what was uploaded";

  // A finalize repeated (say, after its reply was lost) gives the same item, not a second one.
  Reply again = finalize(user, id);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.json()["data"]["id"], item["id"]);
  // Counted after the second finalize, so a duplicate item would show up as 2.
  EXPECT_EQ(user.get("/v1/vault/items").json()["data"]["total"], 1);
}

TEST(VaultUpload, ProgressCountsStoredChunksOnly) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "progress@example.com");
  const std::string bytes = test_bytes(4 * kChunk);
  const std::string id = make_session(user, "four.bin", bytes);
  // One chunk of four, and not the first: the list has to say 2 and the progress 25 percent.
  Reply sent = send_chunk(user, id, 2, chunk_of(bytes, 2, kChunk));
  ASSERT_EQ(sent.status, 200);
  EXPECT_EQ(sent.json()["data"]["chunks_received"], nlohmann::json({2}));
  EXPECT_EQ(sent.json()["data"]["progress_pct"], 25);
  EXPECT_EQ(sent.json()["data"]["status"], "pending");
}

TEST(VaultUpload, AChecksumMismatchStoresNothingAndEndsTheSession) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "mismatch@example.com");
  const std::string bytes = test_bytes(2 * kChunk);
  const std::string id = make_session(user, "data.bin", bytes);
  std::string wrong = chunk_of(bytes, 1, kChunk);
  // XOR with a value other than zero is certain to change the byte while the length stays the
  // same, so the size alone cannot give the error away.
  wrong[100] ^= 0x5a;  // same size, different content
  ASSERT_EQ(send_chunk(user, id, 0, chunk_of(bytes, 0, kChunk)).status, 200);
  // The altered chunk is accepted with 200; the difference surfaces only when finalize checks the
  // whole file.
  ASSERT_EQ(send_chunk(user, id, 1, wrong).status, 200);

  Reply done = finalize(user, id);
  EXPECT_EQ(done.status, 400);
  EXPECT_EQ(done.json()["error"]["code"], "CHECKSUM_MISMATCH");
  EXPECT_EQ(user.get("/v1/vault/items").json()["data"]["total"], 0);
  // The item list above and the folder on disk are checked separately, since a file could stay
  // behind without being listed.
  EXPECT_EQ(stored_files(service), 0u);
  // The session cannot be resumed into the same mistake: the client must start over.
  EXPECT_EQ(user.get("/v1/vault/uploads/" + id).json()["data"]["status"], "failed");
  // Even the correct chunk is refused now, with 409 and not 404: the session still exists but
  // takes no more data.
  EXPECT_EQ(send_chunk(user, id, 1, chunk_of(bytes, 1, kChunk)).status, 409);
}

TEST(VaultUpload, FinalizeBeforeEveryChunkIsRefused) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "early@example.com");
  const std::string bytes = test_bytes(3 * kChunk);
  const std::string id = make_session(user, "early.bin", bytes);
  ASSERT_EQ(send_chunk(user, id, 0, chunk_of(bytes, 0, kChunk)).status, 200);
  Reply done = finalize(user, id);
  EXPECT_EQ(done.status, 400);
  // One of three chunks was sent, so two are missing.
  EXPECT_EQ(done.json()["error"]["message"], "This upload is missing 2 of 3 chunks.");
  // Unlike a checksum mismatch, finalizing too early leaves the session open, and the client can
  // go on sending.
  EXPECT_EQ(user.get("/v1/vault/uploads/" + id).json()["data"]["status"], "pending");
}

TEST(VaultUpload, CancelDeletesTheSessionAndItsChunks) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "cancel@example.com");
  const std::string bytes = test_bytes(2 * kChunk);
  const std::string id = make_session(user, "gone.bin", bytes);
  ASSERT_EQ(send_chunk(user, id, 0, chunk_of(bytes, 0, kChunk)).status, 200);
  // Makes sure the folder was there, so that its absence after the cancel means something.
  ASSERT_TRUE(std::filesystem::exists(service.data_dir() / "vault" / "uploads" / id));

  EXPECT_EQ(user.call("DELETE", "/v1/vault/uploads/" + id).status, 204);
  EXPECT_EQ(user.get("/v1/vault/uploads/" + id).status, 404);
  // Finalizing a cancelled session has to look the same as finalizing one that never existed.
  EXPECT_EQ(finalize(user, id).status, 404);
  EXPECT_FALSE(std::filesystem::exists(service.data_dir() / "vault" / "uploads" / id));
}

TEST(VaultUpload, WhileAFinalizeRunsTheSessionAnswersInProgress) {
  // The hold makes the finalize last long enough to be met; the outcome does not depend on
  // timing: the probe below waits until the session is seen held.
  ServiceProcess service(small_chunks({"--finalize-delay-ms", "1500"}));
  VaultUser user = vault_user(service, "busy@example.com");
  const std::string bytes = test_bytes(kChunk + 10);
  const std::string id = make_session(user, "busy.bin", bytes);
  ASSERT_EQ(send_chunk(user, id, 0, chunk_of(bytes, 0, kChunk)).status, 200);
  ASSERT_EQ(send_chunk(user, id, 1, chunk_of(bytes, 1, kChunk)).status, 200);

  // Written by the thread below and read only after the join, so it needs no lock.
  Reply first;
  std::thread running([&] { first = finalize(user, id); });
  // Sending chunk 1 again with the same bytes is harmless before the finalize has taken hold, and
  // then answers 200. The first 409 shows that the session is held.
  const bool held = eventually([&] { return send_chunk(user, id, 1, chunk_of(bytes, 1, kChunk)).status == 409; });
  Reply second = finalize(user, id);
  Reply cancel = user.call("DELETE", "/v1/vault/uploads/" + id);
  // The join stands before the first ASSERT below: a failed ASSERT returns from the test, and
  // destroying a thread that is still joinable would end the whole process.
  running.join();

  ASSERT_TRUE(held);
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(second.json()["error"]["message"], "upload finalize in progress");
  EXPECT_EQ(cancel.status, 409);
  // The finalize that started first has to succeed untouched by the chunk, the second finalize and
  // the cancel that came in while it ran.
  ASSERT_EQ(first.status, 200) << first.body;
  Reply content = user.get("/v1/vault/items/" + first.json()["data"]["id"].get<std::string>() + "/content");
  EXPECT_TRUE(content.body == bytes);
}

TEST(VaultUpload, BatchMakesOneSessionPerFileInOrderOrNoneAtAll) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "batch@example.com");
  // Ten bytes still need one chunk, while 131072 bytes are exactly two, with no empty third one.
  const std::string a = test_bytes(10, 1), b = test_bytes(kChunk * 2, 2);
  Reply made = user.call_json("POST", "/v1/vault/uploads/batch",
                              {{"files", {upload_request("a.txt", a, kChunk), upload_request("b.bin", b, kChunk)}}});
  ASSERT_EQ(made.status, 201) << made.body;
  const nlohmann::json sessions = made.json()["data"];
  ASSERT_EQ(sessions.size(), 2u);
  // The sessions are matched by position, so the reply has to keep the order of the request.
  EXPECT_EQ(sessions[0]["file_name"], "a.txt");
  EXPECT_EQ(sessions[0]["total_chunks"], 1);
  EXPECT_EQ(sessions[1]["file_name"], "b.bin");
  EXPECT_EQ(sessions[1]["total_chunks"], 2);

  // One bad file refuses the whole batch, and nothing is left behind.
  Reply refused = user.call_json(
      "POST", "/v1/vault/uploads/batch",
      {{"files", {upload_request("ok.txt", a, kChunk), upload_request("../evil", a, kChunk)}}});
  // The first file is valid on its own; the name with a path in it is enough to have the request
  // refused.
  EXPECT_EQ(refused.status, 400);
  // Four valid files against the limit of three set in small_chunks, so the count is the reason
  // for the refusal.
  Reply too_many = user.call_json("POST", "/v1/vault/uploads/batch",
                                  {{"files", nlohmann::json::array({upload_request("1", a, kChunk), upload_request("2", a, kChunk),
                                                                    upload_request("3", a, kChunk), upload_request("4", a, kChunk)})}});
  EXPECT_EQ(too_many.status, 400);
  EXPECT_EQ(too_many.json()["error"]["message"], "You can upload up to 3 files at once.");
}

TEST(VaultUpload, AnEmptyFileIsOneEmptyChunk) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "empty@example.com");
  // A size of zero still has to pass through session, chunk and finalize like any other file.
  Reply done = upload(user, "empty.txt", "", kChunk);
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(done.json()["data"]["size_bytes"], 0);
  Reply content = user.get("/v1/vault/items/" + done.json()["data"]["id"].get<std::string>() + "/content");
  EXPECT_EQ(content.status, 200);
  EXPECT_TRUE(content.body.empty());
}

TEST(VaultUpload, HealthReportsTheLimitsTheRoutesEnforce) {
  ServiceProcess service(small_chunks());
  VaultUser user = vault_user(service, "limits@example.com");
  // The health reply is read without a user token and has to repeat the values given on the
  // command line.
  const nlohmann::json upload_limits = get(service.api() + "/health").json()["data"]["upload"];
  EXPECT_EQ(upload_limits["max_file_bytes"], 1000000);
  EXPECT_EQ(upload_limits["max_batch_files"], 3);
  EXPECT_EQ(upload_limits["chunk_size"], kChunk);

  // Only the declared size is changed, so no megabyte has to be built or sent. The checksum no
  // longer fits that size, which does not matter as the session is never finalized.
  nlohmann::json exact = upload_request("exact.bin", "", kChunk);
  exact["file_size"] = 1000000;
  EXPECT_EQ(user.call_json("POST", "/v1/vault/uploads", exact).status, 201);
  nlohmann::json over = exact;
  // The limit is inclusive: 1000000 bytes were accepted above, and one byte more gives 413.
  over["file_size"] = 1000001;
  Reply refused = user.call_json("POST", "/v1/vault/uploads", over);
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.json()["error"]["code"], "FILE_TOO_LARGE");
}

}  // namespace
}  // namespace velto::test
