// /health: no token, the envelope, and the upload limits the file queue reads.

#include <gtest/gtest.h>

#include "test_accounts.h"

namespace velto::test {
namespace {

TEST(Health, AnswersWithoutATokenWithTheUploadLimits) {
  ServiceProcess service({false, {}, {}});
  Reply reply = get(service.api() + "/health");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("content-type"), "application/json");
  nlohmann::json body = reply.json();
  EXPECT_EQ(body["success"], true);
  EXPECT_TRUE(body["error"].is_null());
  const nlohmann::json& data = body["data"];
  EXPECT_EQ(data["status"], "ok");
  EXPECT_EQ(data["service"], "vault");
  EXPECT_GT(data["upload"]["max_file_bytes"].get<long long>(), 0);
  EXPECT_GT(data["upload"]["max_batch_files"].get<int>(), 0);
  EXPECT_EQ(data["upload"]["chunk_size"], 1048576);
}

}  // namespace
}  // namespace velto::test
