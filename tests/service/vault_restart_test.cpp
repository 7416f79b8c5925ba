// A service killed in the middle of an upload: what was stored survives, what was only half
// received does not count, and the resumed upload is byte-identical.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "vault_fixture.h"

namespace velto::test {
namespace {

// The service is started with this chunk size and the client cuts its data by the same number, so
// both sides agree on where each chunk begins and ends.
constexpr std::int64_t kChunk = 65536;

// Sends the request line, headers and only the first half of a chunk body, then leaves the
// connection open: the service is mid-read when it is killed.
int send_half_a_chunk(const std::string& api, const std::string& path, const std::string& token,
                      const std::string& chunk) {
  // The matches point into api rather than copying it, so api has to outlive m. Host and port land
  // in groups 1 and 2; the host must be a dotted IPv4 address, because inet_pton below accepts
  // nothing else for AF_INET.
  std::smatch m;
  std::regex_search(api, m, std::regex(R"(http://([\d.]+):(\d+))"));
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::stoi(m[2])));
  inet_pton(AF_INET, m[1].str().c_str(), &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  // Content-Length announces the whole chunk although only half of it follows: 65536 bytes
  // promised, 32768 sent. That is what keeps the reader waiting for more.
  const std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                           "\r\nContent-Length: " + std::to_string(chunk.size()) + "\r\n\r\n";
  const std::string sent = head + chunk.substr(0, chunk.size() / 2);
  if (write(fd, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return -1;
  // The caller owns the open socket and has to close it; -1 means the connection or the write
  // failed.
  return fd;
}

TEST(VaultRestart, AnUploadResumesAfterTheServiceIsKilledAndStaysByteIdentical) {
  // The process id keeps test runs going on at the same time apart, and the removal below clears
  // what an earlier process with the same id may have left.
  const auto data = std::filesystem::temp_directory_path() / ("velto-vault-restart-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  const std::vector<std::string> args = {"--chunk-bytes", std::to_string(kChunk)};
  // 262137 bytes make four chunks, the last one 65529 bytes long, so a short final chunk takes
  // part in the resume.
  const std::string bytes = test_bytes(4 * kChunk - 7);
  std::string session;
  // Declared outside the block because its token is used again after the first service is gone.
  VaultUser user;
  {
    ServiceProcess first({true, args, data});
    user = vault_user(first, "restart@example.com");
    Reply made = user.call_json("POST", "/v1/vault/uploads", upload_request("big.bin", bytes, kChunk));
    ASSERT_EQ(made.status, 201);
    session = made.json()["data"]["id"];
    // Leaving out 1 puts a gap in the middle, so the resumed state has to name the stored chunks
    // and not just count them.
    for (std::int64_t index : {0, 2})
      ASSERT_EQ(user.call("POST", "/v1/vault/uploads/" + session + "/chunks/" + std::to_string(index),
                          chunk_of(bytes, index, kChunk), false)
                    .status,
                200);
    int half = send_half_a_chunk(first.api(), "/v1/vault/uploads/" + session + "/chunks/1", user.token,
                                 chunk_of(bytes, 1, kChunk));
    ASSERT_GE(half, 0);
    usleep(100 * 1000);  // let the half body arrive before the kill
    // The kill comes before the close; the other way round, the service could see the connection
    // end and handle that while still alive.
    first.kill_now();
    close(half);
  }

  // Same arguments and same data folder, so this process picks up what the first one left on disk.
  ServiceProcess second({true, args, data});
  user.service = &second;  // the signing key lives in the data folder: the token still holds
  Reply state = user.get("/v1/vault/uploads/" + session);
  ASSERT_EQ(state.status, 200) << state.body;
  EXPECT_EQ(state.json()["data"]["status"], "pending");
  EXPECT_EQ(state.json()["data"]["chunks_received"], nlohmann::json({0, 2}));

  for (std::int64_t index : {1, 3})
    ASSERT_EQ(user.call("POST", "/v1/vault/uploads/" + session + "/chunks/" + std::to_string(index),
                        chunk_of(bytes, index, kChunk), false)
                  .status,
              200);
  Reply done = user.call_json("POST", "/v1/vault/uploads/" + session + "/finalize", nlohmann::json::object());
  ASSERT_EQ(done.status, 200) << done.body;
  Reply content = user.get("/v1/vault/items/" + done.json()["data"]["id"].get<std::string>() + "/content");
  EXPECT_EQ(content.body.size(), bytes.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 256 KB strings.
  EXPECT_TRUE(content.body == bytes) << "the resumed upload differs from the source";
  // The process is stopped before its folder is deleted under it.
  second.stop();
  std::filesystem::remove_all(data);
}

TEST(VaultRestart, AnUntouchedSessionExpiresWithItsChunks) {
  ServiceProcess service({true, {"--chunk-bytes", std::to_string(kChunk), "--upload-session-ttl-seconds", "1"}, {}});
  VaultUser user = vault_user(service, "expire@example.com");
  const std::string bytes = test_bytes(2 * kChunk);
  Reply made = user.call_json("POST", "/v1/vault/uploads", upload_request("old.bin", bytes, kChunk));
  const std::string session = made.json()["data"]["id"];
  ASSERT_EQ(user.call("POST", "/v1/vault/uploads/" + session + "/chunks/0", chunk_of(bytes, 0, kChunk), false).status,
            200);
  const auto chunks = service.data_dir() / "vault" / "uploads" / session;
  // Checked first, so that the folder's later absence shows a deletion and not a wrong path.
  ASSERT_TRUE(std::filesystem::exists(chunks));
  // The moment of expiry is not under the test's control, so both effects are polled, and
  // separately, since the 404 and the deletion need not come together.
  EXPECT_TRUE(eventually([&] { return user.get("/v1/vault/uploads/" + session).status == 404; }, 150));
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(chunks); }, 150));
}

}  // namespace
}  // namespace velto::test
