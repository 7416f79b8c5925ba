/*
 * Exercises a line-based log on disk that moves a full file into numbered archives, reads back the
 * newest lines across all files and deletes them on request. The fixture gives each test a log in
 * its own temporary folder, and most tests plant files of a chosen size or content before calling
 * append, read_tail or clear. Higher archive numbers hold older text, and that order decides both
 * how rotation shifts the files and how a read joins them. Failures are provoked by putting
 * folders where the log expects files, then compared with the system's own message for the error.
 */
#include "scratch_files.h"
#include "debug_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using velto::DebugLog;
using Lines = std::vector<std::string>;

using velto::testing::read_file;
using velto::testing::ScopedEnv;
using velto::testing::TempFolder;

namespace {

void write_file(const fs::path& path, const std::string& text) {
  // The log folder does not exist until something writes to it, so planting a file has to create
  // it first. An existing file is replaced, and binary mode keeps the bytes and sizes exact.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class DebugLogTest : public ::testing::Test {
 protected:
  TempFolder temp;
  // Built from temp, so temp has to stay declared above it: members are initialised in declaration
  // order.
  DebugLog log{temp.path() / "com.velto" / "logs"};

  Lines tail(std::uint64_t max_lines) {
    auto lines = log.read_tail(max_lines);
    // The streamed error() is evaluated only when the check fails, so it is not called on a good
    // result.
    EXPECT_TRUE(lines.ok()) << lines.error();
    return lines.ok() ? lines.value() : Lines{};
  }
};

TEST(DebugLogFolder, FollowsTheUserDataFolder) {
  struct Case {
    // The optional keeps a missing value apart from an empty one. Both are listed, and both fall
    // back to the folder under HOME.
    std::optional<std::string> xdg_data_home;
    std::string home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/u", "/data/xdg/com.velto/logs"},
      {std::nullopt, "/home/u", "/home/u/.local/share/com.velto/logs"},
      {"", "/home/u", "/home/u/.local/share/com.velto/logs"},
      {"relative/dir", "/home/u", "/home/u/.local/share/com.velto/logs"},  // relative values are ignored
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    auto log = DebugLog::for_current_user();
    ASSERT_TRUE(log.ok()) << log.error();
    EXPECT_EQ(log.value().folder(), c.expected);
    EXPECT_EQ(log.value().current_file(), fs::path(c.expected) / "velto-debug.log");
    EXPECT_EQ(log.value().archive(3), fs::path(c.expected) / "velto-debug.log.3");
  }
}

TEST_F(DebugLogTest, AppendCreatesTheFolderAndWritesOneLinePerText) {
  ASSERT_TRUE(log.append({R"({"kind":"log"})", "second"}).ok());
  ASSERT_TRUE(log.append({"third"}).ok());
  EXPECT_EQ(read_file(log.current_file()), "{\"kind\":\"log\"}\nsecond\nthird\n");
  EXPECT_EQ(tail(10), (Lines{R"({"kind":"log"})", "second", "third"}));
}

TEST_F(DebugLogTest, EmptyBatchDoesNotTouchTheDisk) {
  ASSERT_TRUE(log.append({}).ok());
  // The folder appears with the first batch that has a line, not when the log object is built.
  EXPECT_FALSE(fs::exists(log.folder()));
}

TEST_F(DebugLogTest, LineThatIsNotUtf8IsRepairedSoTheLogStaysReadable) {
  // The repair has to happen on writing, because read_tail rejects a file that is not valid UTF-8.
  // The single byte FF becomes one U+FFFD, the bytes EF BF BD.
  ASSERT_TRUE(log.append({"bad \xFF byte", "fine"}).ok());
  EXPECT_EQ(tail(10), (Lines{"bad \xEF\xBF\xBD byte", "fine"}));
}

TEST_F(DebugLogTest, RotatesAFullFileBeforeWritingTheBatch) {
  write_file(log.current_file(), std::string(600'000, 'x'));
  ASSERT_TRUE(log.append({"new 1", "new 2"}).ok());
  EXPECT_EQ(fs::file_size(log.archive(1)), 600'000u);
  EXPECT_EQ(read_file(log.current_file()), "new 1\nnew 2\n");
}

TEST_F(DebugLogTest, RotatesFromExactlyTheLimit) {
  // One byte below the limit the file stays and grows by "y\n", to size + 2. At the limit it moves
  // to archive 1, and the new file holds just those 2 bytes.
  for (const auto& [size, rotates] : std::vector<std::pair<std::size_t, bool>>{
           {DebugLog::kRotateAtBytes - 1, false}, {DebugLog::kRotateAtBytes, true}}) {
    // Each round starts with no files, since an archive left from an earlier round would satisfy
    // the exists check.
    ASSERT_TRUE(log.clear().ok());
    write_file(log.current_file(), std::string(size, 'x'));
    ASSERT_TRUE(log.append({"y"}).ok());
    EXPECT_EQ(fs::exists(log.archive(1)), rotates) << size;
    EXPECT_EQ(fs::file_size(log.current_file()), rotates ? 2u : size + 2) << size;
  }
}

TEST_F(DebugLogTest, LargeBatchMayOvershootUntilTheNextCall) {
  write_file(log.current_file(), std::string(500'000, 'x'));
  // 100 lines of 999 bytes plus a newline each add 100,000 bytes, so 500,000 grows to 600,000. The
  // size is looked at once, before the batch, and a batch is not split between files.
  ASSERT_TRUE(log.append(Lines(100, std::string(999, 'y'))).ok());
  EXPECT_EQ(fs::file_size(log.current_file()), 600'000u);
  EXPECT_FALSE(fs::exists(log.archive(1)));
  ASSERT_TRUE(log.append({"z"}).ok());
  EXPECT_EQ(fs::file_size(log.archive(1)), 600'000u);
  EXPECT_EQ(read_file(log.current_file()), "z\n");
}

TEST_F(DebugLogTest, KeepsFourArchivesAndDropsTheOldest) {
  // The file being rotated is recognised afterwards by its size, the limit plus one for the
  // newline.
  write_file(log.current_file(), std::string(DebugLog::kRotateAtBytes, 'c') + "\n");
  for (int n = 1; n <= 4; ++n) write_file(log.archive(n), "archive " + std::to_string(n) + "\n");
  // One rotation moves every file up a number: 3 becomes 4, 2 becomes 3, 1 becomes 2 and the
  // current file becomes 1. The old archive 4 is gone, and no archive 5 is made.
  ASSERT_TRUE(log.append({"fresh"}).ok());
  EXPECT_EQ(read_file(log.archive(4)), "archive 3\n");
  EXPECT_EQ(read_file(log.archive(3)), "archive 2\n");
  EXPECT_EQ(read_file(log.archive(2)), "archive 1\n");
  EXPECT_EQ(fs::file_size(log.archive(1)), DebugLog::kRotateAtBytes + 1);
  EXPECT_FALSE(fs::exists(log.archive(5)));
  EXPECT_EQ(read_file(log.current_file()), "fresh\n");
}

TEST_F(DebugLogTest, FailedRotationRejectsAndWritesNothing) {
  write_file(log.current_file(), std::string(DebugLog::kRotateAtBytes, 'c'));
  // Creating "blocker" turns archive 4 into a folder that is not empty, so the step that drops the
  // oldest archive fails.
  write_file(log.archive(4) / "blocker", "a folder where .4 should be cannot be deleted");
  auto appended = log.append({"lost?"});
  ASSERT_FALSE(appended.ok());
  EXPECT_EQ(appended.error(), std::generic_category().message(EISDIR));
  // The unchanged size shows that the current file was neither moved nor given the rejected line.
  EXPECT_EQ(fs::file_size(log.current_file()), DebugLog::kRotateAtBytes);
}

TEST_F(DebugLogTest, ReadsArchivesOldestFirstSkippingMissingOnes) {
  write_file(log.archive(3), "three a\nthree b\n");
  write_file(log.archive(1), "one\n");
  write_file(log.current_file(), "now\n");
  // Archives 2 and 4 do not exist; gaps in the numbering are passed over without an error.
  EXPECT_EQ(tail(500), (Lines{"three a", "three b", "one", "now"}));
}

TEST_F(DebugLogTest, SplitsLinesAtNewlinesDroppingCarriageReturns) {
  struct Case {
    std::string content;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},           // no final newline
      {"a\n\nb\n", {"a", "", "b"}},   // blank lines inside count
      {"a\n\n", {"a", ""}},           // only the final empty piece is dropped
      {"\n", {""}},
      {"", {}},
      {"x\r", {"x"}},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
  };
  // Each round overwrites the current file, so only that case's content is read. An empty file
  // gives no line, while a lone newline gives one empty line. The NUL case passes explicit
  // lengths, 11 with the newline and 10 without, because a plain literal would end at the NUL.
  for (const auto& c : cases) {
    write_file(log.current_file(), c.content);
    EXPECT_EQ(tail(500), c.expected) << c.content;
  }
}

TEST_F(DebugLogTest, TailLimitIsAtLeastOneAndAtMostFiveHundred) {
  Lines lines;
  for (int i = 0; i < 700; ++i) lines.push_back("line " + std::to_string(i));
  // An empty archive adds no line to the tail.
  write_file(log.archive(2), "");
  ASSERT_TRUE(log.append(lines).ok());
  struct Case {
    std::uint64_t max_lines;
    std::size_t count;
  };
  for (const auto& c : std::vector<Case>{{0, 1}, {1, 1}, {3, 3}, {500, 500}, {501, 500}, {10'000, 500},
                                         {UINT64_MAX, 500}}) {
    const Lines got = tail(c.max_lines);
    ASSERT_EQ(got.size(), c.count) << c.max_lines;
    EXPECT_EQ(got.back(), "line 699") << c.max_lines;
    EXPECT_EQ(got.front(), "line " + std::to_string(700 - c.count)) << c.max_lines;
  }
}

TEST_F(DebugLogTest, TailSpansFilesAndReturnsEverythingWhenShort) {
  write_file(log.archive(1), "old 1\nold 2\n");
  write_file(log.current_file(), "new 1\n");
  EXPECT_EQ(tail(2), (Lines{"old 2", "new 1"}));
  EXPECT_EQ(tail(100), (Lines{"old 1", "old 2", "new 1"}));
  // A folder that does not exist reads as an empty log, not as a failure.
  EXPECT_TRUE(DebugLog(temp.path() / "nothing here").read_tail(5).value().empty());
}

TEST_F(DebugLogTest, UnreadableFileRejectsTheRead) {
  write_file(log.current_file(), "fine\n");
  // C3 opens a two-byte character, but 28 cannot continue it. One such file rejects the whole
  // read, even though the current file is valid.
  write_file(log.archive(2), "broken \xC3\x28 text\n");
  auto lines = log.read_tail(10);
  ASSERT_FALSE(lines.ok());
  EXPECT_EQ(lines.error(), "The debug log file velto-debug.log.2 is not valid UTF-8 text.");

  // The broken archive has to go first, so that the folder is the only cause left for the second
  // failure.
  fs::remove(log.archive(2));
  fs::create_directories(log.archive(3));  // exists, but reading it fails
  lines = log.read_tail(10);
  ASSERT_FALSE(lines.ok());
  EXPECT_EQ(lines.error(), std::generic_category().message(EISDIR));
}

TEST_F(DebugLogTest, ClearDeletesEveryFile) {
  write_file(log.current_file(), "a\n");
  for (int n : {1, 2, 4}) write_file(log.archive(n), "old\n");
  ASSERT_TRUE(log.clear().ok());
  // Archive 3 was never written, so clear also passes over gaps. The folder itself remains;
  // is_empty would throw if it were missing.
  EXPECT_TRUE(fs::is_empty(log.folder()));
  EXPECT_TRUE(log.clear().ok()) << "clearing an empty log is not an error";
  EXPECT_TRUE(DebugLog(temp.path() / "never made").clear().ok());
}

TEST_F(DebugLogTest, ClearStopsAtTheFirstFailure) {
  for (int n = 0; n <= 4; ++n) write_file(n == 0 ? log.current_file() : log.archive(n), "x\n");
  // The file has to be removed before a folder can be made under the same name.
  fs::remove(log.archive(2));
  write_file(log.archive(2) / "inside", "a folder cannot be deleted as a file");
  auto cleared = log.clear();
  ASSERT_FALSE(cleared.ok());
  EXPECT_EQ(cleared.error(), std::generic_category().message(EISDIR));
  // Deletion runs from the current file upwards. It gets past archive 1 and stops at the folder in
  // place of archive 2, so 3 and 4 are still there.
  EXPECT_FALSE(fs::exists(log.current_file()));
  EXPECT_FALSE(fs::exists(log.archive(1)));
  EXPECT_TRUE(fs::exists(log.archive(3)));
  EXPECT_TRUE(fs::exists(log.archive(4)));
}

}  // namespace
