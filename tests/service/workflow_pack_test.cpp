// Workflow packs: a good pack imported (and a workflow updated from one, its runs kept), and a
// table of hostile or broken zips each refused with a sentence, nothing stored.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include "workflow_test_support.h"

namespace velto::test {
namespace {

// One member of a test zip. The name is written as it stands, and when symlink is true the content
// is the link's target rather than file text.
struct Entry {
  std::string name;
  std::string content;
  bool symlink = false;
};

// A zip made with libzip in memory; names are written as given, however hostile.
std::string zip_of(const std::vector<Entry>& entries) {
  // The archive is built in a growable memory buffer. zip_open_from_source takes over one
  // reference to that buffer and zip_close releases it, so the extra zip_source_keep is what
  // leaves the bytes readable after the close.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  for (const Entry& entry : entries) {
    // The final 0 tells libzip not to free the data, and libzip doesn't copy it either: it is read
    // during zip_close, so the entries have to stay alive and unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << entry.name;
    // Unix tools keep the file mode in the upper 16 bits of the external attributes. S_IFLNK |
    // 0777 is 0xA1FF, stored as 0xA1FF0000, which marks the entry as a link.
    if (entry.symlink) zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  // libzip writes the archive only here, so the buffer can't be read back any earlier.
  EXPECT_EQ(zip_close(archive), 0);
  std::string bytes;
  zip_source_open(buffer);
  char chunk[65536];
  // zip_source_read gives 0 at the end and a negative number on an error, and either one ends the
  // loop.
  for (zip_int64_t n; (n = zip_source_read(buffer, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// The valid manifest the packs start from; tests parse it and change one part. Its cron config
// names no timezone, so the zone checked after an import has to come from the query.
const std::string kManifest = nlohmann::json{
    {"version", 1},
    {"label", "Receipts to sheet"},
    {"tags", {"finance"}},
    {"triggers", {{{"trigger_type", "cron"}, {"config", {{"expression", "0 18 * * *"}, {"human", "Daily at 6:00 PM"}}}, {"enabled", true}}}},
    {"steps", {{{"id", "gather"}, {"instructions", "find receipts"}}, {{"id", "file"}, {"instructions", "summarize them"}}}},
    {"ui", {{"label", "Receipts"}, {"icon", "receipt"}}}}.dump();

// Posts the raw zip as the request body. A query passed by the caller replaces the whole default,
// timezone included.
Reply import(const VaultUser& user, const std::string& bytes, const std::string& query = "?timezone=Europe/Paris") {
  return send("POST", user.service->api() + "/v1/agent/workflows/import" + query, bytes,
              {{"Authorization", "Bearer " + user.token}, {"Content-Type", "application/zip"}});
}

TEST(WorkflowPacks, AGoodPackBecomesAWorkflowAndUpdatesOneKeepingItsRuns) {
  ServiceProcess service(ServiceProcess::Config{.extra_args = {"--workflow-pacing-ms", "5"}});
  const VaultUser alice = vault_user(service, "packs@example.com");
  const Reply made = import(alice, zip_of({{"manifest.json", kManifest}, {"instructions.md", "Put each receipt in the sheet.\n"},
                                           {"pages/", ""}, {"pages/index.html", "<h1>Receipts</h1>"}}));
  ASSERT_EQ(made.status, 201) << made.body;
  const nlohmann::json w = made.json()["data"];
  EXPECT_EQ(w["label"], "Receipts to sheet");
  // The file ends in a newline and the stored instructions don't, so the import trims them.
  EXPECT_EQ(w["instructions"], "Put each receipt in the sheet.");
  EXPECT_EQ(w["triggers"][0]["config"]["timezone"], "Europe/Paris") << "the importer's zone";
  EXPECT_EQ(w["steps"].size(), 2u);
  // Pages are keyed by their path below pages/, without that prefix.
  EXPECT_EQ(w["ui"]["pages"]["index.html"], "<h1>Receipts</h1>");
  EXPECT_EQ(w["ui"]["icon"], "receipt");
  const std::string id = w["id"];
  // One run is finished before the update, so the count of 1 at the end shows that its history
  // survived.
  const std::string run_id = run_now(alice, id);
  wait_for_run(alice, run_id, "success");

  nlohmann::json changed = nlohmann::json::parse(kManifest);
  changed["label"] = "Receipts, monthly";
  // The outer braces make a list holding one step object, which replaces both earlier steps.
  changed["steps"] = {{{"id", "only"}, {"instructions", "summarize the month"}}};
  // With workflow_id in the query the import updates that workflow, and so answers 200 with the
  // same id where a new one answers 201.
  const Reply updated = import(alice, zip_of({{"manifest.json", changed.dump()}, {"instructions.md", "Monthly now."}}), "?timezone=UTC&workflow_id=" + id);
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(updated.json()["data"]["id"], id);
  EXPECT_EQ(updated.json()["data"]["label"], "Receipts, monthly");
  EXPECT_EQ(updated.json()["data"]["steps"][0]["id"], "only");
  EXPECT_EQ(alice.get("/v1/agent/workflows/" + id + "/runs").json()["data"]["runs"].size(), 1u) << "its runs are kept";
  EXPECT_EQ(alice.get("/v1/agent/workflows").json()["data"].size(), 1u) << "no second workflow";
}

TEST(WorkflowPacks, HostileAndBrokenPacksAreRefusedAndNothingIsStored) {
  ServiceProcess service;
  const VaultUser alice = vault_user(service, "hostile@example.com");
  const std::string instructions = "Do it.";
  // Adds entries to an otherwise good pack, so a refusal can only come from what was added.
  const auto with = [&](std::vector<Entry> extra) {
    std::vector<Entry> entries = {{"manifest.json", kManifest}, {"instructions.md", instructions}};
    for (Entry& e : extra) entries.push_back(std::move(e));
    return zip_of(entries);
  };
  std::vector<Entry> many;
  // 201 pages plus the manifest and the instructions make 203 files, over the limit of 200.
  for (int i = 0; i < 201; ++i) many.push_back({"pages/p" + std::to_string(i) + ".md", "x"});
  std::vector<Entry> bomb;  // each under the entry limit, together over the total
  // Each page is 1,024,000 bytes, under the 1,048,576 an entry may have. Nine make 9,216,000, over
  // the total of 8,388,608, while eight would still fit.
  for (int i = 0; i < 9; ++i) bomb.push_back({"pages/zeros" + std::to_string(i) + ".md", std::string(1000 * 1024, '0')});
  nlohmann::json bad_cron = nlohmann::json::parse(kManifest);
  // Six fields where a cron expression here takes five.
  bad_cron["triggers"][0]["config"]["expression"] = "0 18 * * * *";
  nlohmann::json no_label = nlohmann::json::parse(kManifest);
  no_label.erase("label");
  // A pack and a part of the sentence that must refuse it; what only labels a failed check.
  const struct Case {
    const char* what;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"not a zip", "PK but not really", "not a zip archive"},
      {"empty", "", "The pack is empty."},
      {"path traversal", with({{"../evil.md", "x"}}), "\"../evil.md\" points outside the pack."},
      {"traversal inside", with({{"pages/../../evil.md", "x"}}), "points outside the pack"},
      {"absolute path", with({{"/etc/cron.d/evil", "x"}}), "points outside the pack"},
      {"backslashes", with({{"pages\\..\\evil.md", "x"}}), "points outside the pack"},
      {"symlink", with({{"pages/link.md", "/etc/passwd", true}}), "\"pages/link.md\" is a link"},
      {"entry too large", with({{"pages/big.md", std::string(1024 * 1024 + 1, 'a')}}), "over the limit of 1024 KiB"},
      {"zip bomb", with(bomb), "unpacks to more than 8 MiB"},
      {"too many entries", with(many), "more than 200 files"},
      {"stray file", with({{"run.sh", "rm -rf /"}}), "\"run.sh\" does not belong in a workflow pack."},
      {"no manifest", zip_of({{"instructions.md", instructions}}), "The pack has no manifest.json."},
      {"manifest not JSON", zip_of({{"manifest.json", "{label: oops"}, {"instructions.md", instructions}}), "manifest.json is not valid JSON."},
      {"manifest a list", zip_of({{"manifest.json", "[1,2]"}, {"instructions.md", instructions}}), "must be a JSON object"},
      {"wrong version", zip_of({{"manifest.json", R"({"version":2,"label":"x"})"}, {"instructions.md", instructions}}), "must say version 1"},
      {"no instructions", zip_of({{"manifest.json", kManifest}}), "no instructions.md"},
      {"no label", zip_of({{"manifest.json", no_label.dump()}, {"instructions.md", instructions}}), "Name is required."},
      {"bad cron", zip_of({{"manifest.json", bad_cron.dump()}, {"instructions.md", instructions}}), "5-field cron expression"},
  };
  for (const Case& c : cases) {
    const Reply reply = import(alice, c.bytes);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    // An error object without a message gives an empty string, which fails the search below
    // instead of throwing.
    const std::string message = reply.json()["error"].value("message", "");
    EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
  }
  // The pack itself is good here, so the refusal comes from the unknown timezone alone.
  const Reply zone = import(alice, with({}), "?timezone=Nowhere/Land");
  EXPECT_EQ(zone.status, 400) << zone.body;
  // A well-formed id that names no workflow of this user gets 404, and the import doesn't create
  // one in its place.
  const Reply stranger = import(alice, with({}), "?workflow_id=01ARZ3NDEKTSV4RRFFQ69G5FAV");
  EXPECT_EQ(stranger.status, 404) << stranger.body;
  // Checked after all the refusals, so a workflow left behind by any one of them would show.
  EXPECT_EQ(alice.get("/v1/agent/workflows").json()["data"], nlohmann::json::array()) << "nothing stored";
}

}  // namespace
}  // namespace velto::test
