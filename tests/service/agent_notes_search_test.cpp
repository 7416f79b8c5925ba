// Asking the agent about the user's own notes and files: it looks for the words that matter
// in the request (not "find my notes about the"), in names and in what notes and text files
// say, and quotes the best match wherever it was saved from: the Vault's item routes, a
// chunked upload, or a note the agent kept itself.

#include <gtest/gtest.h>

#include "agent_test_support.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

using nlohmann::json;

class AgentNotesSearch : public QuickAgentSuite {};

constexpr std::int64_t kChunk = 64 * 1024;

std::string reply_to(const ServiceProcess& service, const std::string& token, const std::string& text) {
  static int counter = 0;
  auto chat = open_chat(service, token);
  chat->send(message_frame("msg-51-" + std::to_string(++counter), text));
  return joined_chunks(chat->until("done"));
}

void save_note(const VaultUser& user, const std::string& name, const std::string& text) {
  Reply made = user.call_json("POST", "/v1/vault/items", {{"name", name}, {"kind", "note"}, {"payload", byte_list(text)}});
  ASSERT_EQ(made.status, 201) << made.body;
}

void upload_file(const VaultUser& user, const std::string& name, const std::string& bytes, const std::string& type) {
  Reply done = upload(user, name, bytes, kChunk, type);
  ASSERT_EQ(done.status, 200) << done.body;
}

TEST_F(AgentNotesSearch, FindsByTheWordsThatMatterAndQuotesTheBestMatchWhereverItWasSaved) {
  VaultUser user = vault_user(service(), "ferry-notes@example.com");
  // Oldest first: the note through the item routes, then the uploads, then the agent's own note.
  save_note(user, "Ferry times", "Weekdays the first ferry leaves at 07:40 from pier 3.\nSundays at 09:15.");
  upload_file(user, "harbour-parking.txt", "Park on Quay Street; the pier car park fills up by eight.\n", "text/plain");
  // Says "ferry" in its bytes, but a picture is not text: neither searched nor quoted.
  upload_file(user, "deck-photo.png", std::string("\x89PNG\r\n\x1a\n\x00\x01 ferry \xff\xfe", 20), "image/png");
  reply_to(service(), user.token, "remember the spare key is under the flowerpot");

  const std::string ferry_quote = "> Weekdays the first ferry leaves at 07:40 from pier 3.\n> Sundays at 09:15.";
  const std::string parking_quote = "> Park on Quay Street; the pier car park fills up by eight.";
  struct Case {
    const char* ask;
    std::vector<std::string> shows;
    std::vector<std::string> leaves_out;
  };
  const Case cases[] = {
      {"find my notes about the ferry", {"Ferry times", ferry_quote}, {"harbour-parking.txt", "deck-photo.png"}},
      {"find ferry", {"Ferry times", ferry_quote}, {"harbour-parking.txt", "deck-photo.png"}},
      {"search my notes for ferry times", {"Ferry times", ferry_quote}, {"harbour-parking.txt"}},
      {"What do my notes say about the ferry?", {"Ferry times", ferry_quote}, {"harbour-parking.txt", "Saved"}},
      {"find my notes about parking", {"harbour-parking.txt", parking_quote}, {"Ferry times"}},
      // Only the file's text says "quay".
      {"what do my files say about the quay?", {"harbour-parking.txt", parking_quote}, {"Ferry times"}},
      // Both mention the pier; the note also says "times", so it comes first although older.
      {"look for pier times", {"2 matches", "Ferry times", "harbour-parking.txt", ferry_quote}, {parking_quote}},
      {"find my note about the spare key", {"> the spare key is under the flowerpot"}, {"Ferry times"}},
      {"find my notes about the lighthouse", {"found nothing", "lighthouse"}, {"Ferry times", "harbour-parking.txt", ">"}},
  };
  for (const Case& c : cases) {
    const std::string reply = reply_to(service(), user.token, c.ask);
    for (const std::string& part : c.shows) EXPECT_NE(reply.find(part), std::string::npos) << c.ask << ": " << reply;
    for (const std::string& part : c.leaves_out)
      EXPECT_EQ(reply.find(part), std::string::npos) << c.ask << " shows " << part << ": " << reply;
  }
}

TEST_F(AgentNotesSearch, QuotesOnlyTheStartOfALongNote) {
  VaultUser user = vault_user(service(), "ship-log@example.com");
  std::string log;
  for (int day = 1; day <= 60; ++day) log += "Day " + std::to_string(day) + ": calm sea, wind from the west.\n";
  log += "Land ahead.";
  save_note(user, "Ship log", log);

  const std::string reply = reply_to(service(), user.token, "find the ship log");
  EXPECT_NE(reply.find("> Day 1: calm sea, wind from the west."), std::string::npos) << reply;
  EXPECT_EQ(reply.find("Land ahead."), std::string::npos) << reply;
  EXPECT_LT(reply.size(), log.size() / 2) << reply;
}

}  // namespace
}  // namespace velto::test
