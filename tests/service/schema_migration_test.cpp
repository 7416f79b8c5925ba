// The schema's steps against real SQLite files: a database left at any earlier step (as an
// older service would leave it) upgrades to the same tables a new one gets, and keeps its rows.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/database.h"
#include "storage/schema.h"

namespace velto::storage {
namespace {

namespace fs = std::filesystem;

class SchemaMigration : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velto-schema-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

std::int64_t user_version(Database& db) {
  Statement query = db.prepare("PRAGMA user_version");
  query.step();
  return query.integer(0);
}

// Every table and index with the SQL SQLite keeps for it (columns added later included).
std::vector<std::string> schema_of(Database& db) {
  Statement query = db.prepare(
      "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master "
      "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name");
  std::vector<std::string> out;
  while (query.step()) out.push_back(query.text(0));
  return out;
}

// What a service that knew only the first `count` steps would have left behind.
void build_at_step(Database& db, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) db.exec(schema_steps()[i].sql);
  db.exec(("PRAGMA user_version=" + std::to_string(count)).c_str());
}

TEST_F(SchemaMigration, StepsAreNumberedInOrder) {
  const auto steps = schema_steps();
  ASSERT_FALSE(steps.empty());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%03zu_", i + 1);
    EXPECT_TRUE(steps[i].name.starts_with(number)) << steps[i].name << " stands at place " << i + 1;
    EXPECT_GT(steps[i].name.size(), 4u) << "a step's name says what it adds";
  }
}

TEST_F(SchemaMigration, ADatabaseAtAnyEarlierStepUpgradesToTheNewSchemaKeepingItsRows) {
  Database fresh(file("fresh.db"));
  migrate(fresh);
  const auto latest = static_cast<std::int64_t>(schema_steps().size());
  ASSERT_EQ(user_version(fresh), latest);
  const std::vector<std::string> expected = schema_of(fresh);

  for (std::size_t at = 0; at < schema_steps().size(); ++at) {
    SCOPED_TRACE("from step " + std::to_string(at) + " (" +
                 (at == 0 ? std::string("empty") : std::string(schema_steps()[at - 1].name)) + ")");
    Database db(file("at-" + std::to_string(at) + ".db"));
    build_at_step(db, at);
    if (at >= 1) {
      // Rows of the first step, in its own columns: later steps add columns to sessions.
      db.prepare("INSERT INTO users (id, email, name, password_hash, created_at, updated_at) "
                 "VALUES ('u1', 'ada@example.com', 'Ada', 'x', 1, 1)")
          .run();
      db.prepare("INSERT INTO sessions (id, user_id, token_hash, created_at, expires_at) "
                 "VALUES ('s1', 'u1', 'h', 1, 2)")
          .run();
    }

    migrate(db);
    EXPECT_EQ(user_version(db), latest);
    EXPECT_EQ(schema_of(db), expected);
    if (at >= 1) {
      Statement session = db.prepare(
          "SELECT users.email, sessions.sign_in_method FROM sessions JOIN users ON users.id = sessions.user_id");
      ASSERT_TRUE(session.step());
      EXPECT_EQ(session.text(0), "ada@example.com");
      EXPECT_EQ(session.text(1), "email");
    }
  }
}

TEST_F(SchemaMigration, AStartOnAnUpToDateDatabaseChangesNothing) {
  {
    Database db(file("velto.db"));
    migrate(db);
    db.prepare("INSERT INTO users (id, email, name, password_hash, created_at, updated_at) "
               "VALUES ('u1', 'ada@example.com', 'Ada', 'x', 1, 1)")
        .run();
  }
  Database reopened(file("velto.db"));
  const std::vector<std::string> before = schema_of(reopened);
  migrate(reopened);
  EXPECT_EQ(schema_of(reopened), before);
  Statement users = reopened.prepare("SELECT count(*) FROM users");
  users.step();
  EXPECT_EQ(users.integer(0), 1);
}

}  // namespace
}  // namespace velto::storage
