// The background indexer: jobs reach "done" for readable content and "failed" with a reason
// for content that is not what it claims; a retry starts the job over.

#include <gtest/gtest.h>

#include "vault_fixture.h"

namespace velto::test {
namespace {

// Uploads small files and polls the service until the background indexer has settled their jobs.
// job_of asks for the newest state of one item's job and gives JSON null when the account sees
// none. settled_status calls it repeatedly through eventually and records the states on the way,
// so a test can check both the outcome and the path to it. The indexer's interval is passed as a
// service argument to suit each test.
nlohmann::json job_of(const VaultUser& user, const std::string& item_id) {
  Reply reply = user.get("/v1/context/jobs?source_type=vault_item&per_page=1&source_ids=" + item_id);
  const nlohmann::json jobs = reply.json()["data"];
  return jobs.is_array() && !jobs.empty() ? jobs[0] : nlohmann::json(nullptr);
}

// The item must already have a job, because the null status of a missing one cannot be converted
// to a string and throws. If the tries run out, the last status read is returned, so the caller's
// comparison shows where the job stopped.
std::string settled_status(const VaultUser& user, const std::string& item_id, std::vector<std::string>& seen) {
  std::string status;
  eventually([&] {
    status = job_of(user, item_id)["status"];
    // Repeated readings are stored once: pending, pending, processing, failed leaves three
    // entries. A state shorter than the gap between two polls can be missed.
    if (seen.empty() || seen.back() != status) seen.push_back(status);
    return status == "done" || status == "failed";
  });
  return status;
}

TEST(VaultIndexing, ReadableFilesAreIndexedAndDamagedOnesFailWithAReason) {
  ServiceProcess service({true, {"--index-interval-ms", "40"}, {}});
  VaultUser user = vault_user(service, "index@example.com");
  struct Case {
    const char* name;
    std::string bytes;
    std::string status;
    nlohmann::json error;
  };
  // The uploads send no content type, so the file name's extension is the only claim about the
  // format. The bytes ff fe fa cannot occur in this order in valid UTF-8, and GIF89a is the
  // signature of a GIF, not of a PNG.
  const std::vector<Case> cases = {
      {"plan.txt", "A plain text plan", "done", nullptr},
      {"real.pdf", "%PDF-1.4\n...", "done", nullptr},
      {"fake.pdf", "<html>not a pdf</html>", "failed", "This file is not a readable PDF."},
      {"photo.png", "GIF89a", "failed", "This file is not a readable PNG image."},
      {"broken.txt", std::string("\xff\xfe\xfa bad", 7), "failed", "This file is not readable text."},
      {"nothing.bin", "", "failed", "This file is empty."},
  };
  for (const Case& c : cases) {
    Reply done = upload(user, c.name, c.bytes, 65536);
    ASSERT_EQ(done.status, 200) << done.body;
    const std::string id = done.json()["data"]["id"];
    std::vector<std::string> seen;
    EXPECT_EQ(settled_status(user, id, seen), c.status) << c.name;
    EXPECT_EQ(job_of(user, id)["error_message"], c.error) << c.name;
    EXPECT_EQ(job_of(user, id)["source_id"], id);
  }
}

TEST(VaultIndexing, AJobPassesThroughProcessingAndRetryStartsItOver) {
  // One interval of 300 ms spans about 15 polls of 20 ms, which gives the polling a chance to
  // catch "processing", a state this test has to see.
  ServiceProcess service({true, {"--index-interval-ms", "300"}, {}});
  VaultUser user = vault_user(service, "retry@example.com");
  Reply done = upload(user, "fake.pdf", "not a pdf", 65536);
  const std::string id = done.json()["data"]["id"];
  std::vector<std::string> seen;
  ASSERT_EQ(settled_status(user, id, seen), "failed");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "processing"), seen.end());

  Reply retried = user.call_json("POST", "/v1/context/jobs/retry", {{"source_type", "vault_item"}, {"source_id", id}});
  ASSERT_EQ(retried.status, 200) << retried.body;
  // The job is pending again with its error cleared, so the "failed" awaited below comes from a
  // new run and is not the old result. The bytes are unchanged, so the outcome is the same.
  EXPECT_EQ(retried.json()["data"]["status"], "pending");
  EXPECT_TRUE(retried.json()["data"]["error_message"].is_null());
  seen.clear();
  EXPECT_EQ(settled_status(user, id, seen), "failed");
}

TEST(VaultIndexing, JobsOfOtherAccountsAreNotReported) {
  ServiceProcess service({true, {"--index-interval-ms", "40"}, {}});
  VaultUser owner = vault_user(service, "jobowner@example.com");
  VaultUser other = vault_user(service, "jobother@example.com");
  const std::string id = upload(owner, "a.txt", "text", 65536).json()["data"]["id"];
  // The job does exist for its owner. The other account gets an empty list here and a 404 on
  // retry, so neither answer gives the job away.
  EXPECT_TRUE(job_of(other, id).is_null());
  Reply retry = other.call_json("POST", "/v1/context/jobs/retry", {{"source_type", "vault_item"}, {"source_id", id}});
  EXPECT_EQ(retry.status, 404);
}

}  // namespace
}  // namespace velto::test
