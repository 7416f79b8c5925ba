/*
 * Drives the shell's file and debug-log commands with arguments built in a real JavaScript
 * context, then checks both the answer and what is on disk. JsArgs turns an object literal into
 * Args, and run() starts a command and spins a GLib main loop until the Done callback brings the
 * answer. The command fixture points HOME and XDG_DATA_HOME into a temporary folder, so a test can
 * compare exact paths or show that a refused call left nothing behind. The tests ahead of it cover
 * the queue that orders background jobs and the reading of byte content.
 */
#include "scratch_files.h"
#include "file_commands.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bytes_argument.h"
#include "command_table.h"
#include "js_context.h"
#include "log_capture.h"
#include "serial_work.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;
using velto::Args;
using velto::Result;
using velto::Unit;
namespace file_commands = velto::file_commands;
using velto::file_commands::Done;

using velto::testing::read_file;
using velto::testing::ScopedEnv;
using velto::testing::TempFolder;

namespace {

// Named arguments built the way the page builds them: a JavaScript object.
class JsArgs {
 public:
  // A destructor body runs before the members are destroyed, so the values are released while
  // context_ still exists.
  ~JsArgs() {
    for (JSCValue* value : values_) g_object_unref(value);
  }
  // `sent(u8)` is what the page's bridge puts on the channel for a Uint8Array.
  JsArgs() { context_.run("globalThis.sent = (u8) => ({ $veltoBytes: u8.toBase64() });"); }
  // Keeps the reference returned by eval() until this object is destroyed, so the Args can be used
  // for as long as the JsArgs lives. The check is an EXPECT because ASSERT can't be used in a
  // function that returns a value; a literal that isn't an object is reported and still wrapped.
  Args operator()(const std::string& object_literal) {
    JSCValue* value = context_.eval(object_literal);
    EXPECT_TRUE(jsc_value_is_object(value)) << object_literal;
    values_.push_back(value);
    return Args(value);
  }

 private:
  velto::testing::JsContext context_;
  std::vector<JSCValue*> values_;
};

using Answer = Result<Json>;

// Runs one command to its answer on a main loop of our own, the way the shell's
// main loop would.
Answer run(const std::function<void(Done)>& start) {
  // Empty means "not answered yet", which also tells a command that answered inside start() from
  // one that is still working.
  std::optional<Answer> answer;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  start([&](Answer a) {
    answer.emplace(std::move(a));
    g_main_loop_quit(loop);
  });
  // A command may answer before start() returns. Its quit then came before the loop ran, and
  // g_main_loop_run() would not remember it, so entering the loop now would wait for the guard.
  if (!answer) {
    // Ends the loop if no answer comes, so a stuck command fails its test instead of hanging the
    // whole run.
    const guint guard = g_timeout_add_seconds(20, [](gpointer l) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(l));
      return G_SOURCE_REMOVE;
    }, loop);
    g_main_loop_run(loop);
    // A guard that fired has already removed itself by returning G_SOURCE_REMOVE; its id may be
    // removed here only if the answer came first.
    if (answer) g_source_remove(guard);
  }
  g_main_loop_unref(loop);
  if (!answer) return Answer::fail("no answer within 20 s");
  return std::move(*answer);
}

// ---- ordered background work ------------------------------------------------

TEST(SerialWork, StartsEachJobOnlyAfterThePreviousOneAnswered) {
  velto::SerialWork work;
  // Atomic because the answers increment it while a worker thread may be reading it.
  std::atomic<int> answered{0};
  std::vector<int> answered_before_start;  // written by the worker threads, one job at a time
  std::vector<int> order;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  for (int job = 0; job < 3; ++job) {
    work.run(
        [&answered, &answered_before_start, job] {
          answered_before_start.push_back(answered.load());
          // The first job is slow: a job started beside it would overtake it.
          if (job == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        },
        [&, job] {
          order.push_back(job);
          ++answered;
          // Job 2 was queued last, so with the order kept its answer ends the loop after all three
          // are recorded.
          if (job == 2) g_main_loop_quit(loop);
        });
  }
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // Job n must see exactly n answers before it starts. Had job 1 started during the 50 ms sleep of
  // job 0, it would have recorded 0 and the list would begin 0, 0.
  EXPECT_EQ(answered_before_start, (std::vector<int>{0, 1, 2}));
}

// ---- the bytes argument -----------------------------------------------------

// The content as the command would copy it out of the engine.
Result<std::vector<std::uint8_t>> read_bytes(const Args& args, std::string_view name) {
  // Reading takes two stages: bytes() checks the argument's form and gives the size, then
  // copy_to() fills a buffer of that size. Either stage can refuse, and both errors leave through
  // the same Result.
  auto bytes = velto::arguments::bytes(args, name);
  if (!bytes.ok()) return Result<std::vector<std::uint8_t>>::fail(bytes.error());
  std::vector<std::uint8_t> out(bytes.value().size());
  if (auto copied = bytes.value().copy_to(out); !copied.ok()) {
    return Result<std::vector<std::uint8_t>>::fail(copied.error());
  }
  return out;
}

// Covers both accepted forms, tagged base64 and a plain list, each also empty. The bytes 251, 255,
// 190, 1 become `+/++AQ==`, which holds both special characters and two padding signs, so the size
// must come out as 4 and not 6. Negative zero counts as 0.
TEST(BytesArgument, ReadsUint8ArraysAndPlainByteLists) {
  JsArgs js;
  using Bytes = std::vector<std::uint8_t>;
  struct Case {
    const char* literal;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"{b: sent(new Uint8Array([0, 7, 255]))}", {0, 7, 255}},
      {"{b: sent(new Uint8Array([251, 255, 190, 1]))}", {251, 255, 190, 1}},  // '+' and '/' in the text
      {"{b: sent(new Uint8Array(0))}", {}},
      {"{b: [0, 128, 255]}", {0, 128, 255}},
      {"{b: [-0]}", {0}},
      {"{b: []}", {}},
  };
  for (const auto& c : cases) {
    auto bytes = read_bytes(js(c.literal), "b");
    ASSERT_TRUE(bytes.ok()) << c.literal << ": " << bytes.error();
    EXPECT_EQ(bytes.value(), c.expected) << c.literal;
  }
}

// `aGk!` is four characters long, a whole base64 group, so the first stage accepts it on its
// length. The `!` lies outside the base64 alphabet and is only noticed when the text is decoded,
// which is why the error comes from copy_to().
TEST(BytesArgument, DamagedBase64IsRefusedWhenCopied) {
  JsArgs js;
  auto bytes = velto::arguments::bytes(js("{b: {$veltoBytes: 'aGk!'}}"), "b");
  ASSERT_TRUE(bytes.ok());
  std::vector<std::uint8_t> out(bytes.value().size());
  auto copied = bytes.value().copy_to(out);
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), "The file's content arrived damaged. Try again.");
}

// An absent argument and a null one both count as missing; the other rows share one message. 256
// and -1 sit just outside the byte range, while 1.5 fails for its fraction. The array that
// contains itself must end in a refusal, not in endless descent. Raw buffers are refused because
// binary content is expected as a tagged object.
TEST(BytesArgument, RefusesAnythingElseNamingTheArgument) {
  JsArgs js;
  const std::string mistyped = "Argument `bytes` must be a Uint8Array or a list of byte values from 0 to 255.";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"{}", "Missing argument `bytes`."},
      {"{bytes: null}", "Missing argument `bytes`."},
      {"{bytes: 'text'}", mistyped},
      {"{bytes: 7}", mistyped},
      {"{bytes: [256]}", mistyped},
      {"{bytes: [1000]}", mistyped},
      {"{bytes: [-1]}", mistyped},
      {"{bytes: [1.5]}", mistyped},
      {"{bytes: [1e21]}", mistyped},  // stringified as 1e+21
      {"{bytes: [1, , 3]}", mistyped},
      {"{bytes: [NaN]}", mistyped},
      {"{bytes: ['1']}", mistyped},
      {"{bytes: [[1]]}", mistyped},
      {"{bytes: new Uint8Array(2)}", mistyped},  // the channel never delivers a raw typed array
      {"{bytes: {$veltoBytes: 7}}", mistyped},
      {"{bytes: {$veltoBytes: 'abc'}}", mistyped},  // not a whole number of base64 groups
      {"{bytes: (() => { const a = [1]; a.push(a); return a; })()}", mistyped},
      {"{bytes: new Int8Array(2)}", mistyped},
      {"{bytes: new Uint16Array(2)}", mistyped},
      {"{bytes: new ArrayBuffer(2)}", mistyped},
      {"{bytes: {length: 2, 0: 1, 1: 2}}", mistyped},
  };
  for (const auto& [literal, error] : cases) {
    auto bytes = read_bytes(js(literal), "bytes");
    ASSERT_FALSE(bytes.ok()) << literal;
    EXPECT_EQ(bytes.error(), error) << literal;
  }
}

// ---- commands ---------------------------------------------------------------

class NativeCommandsTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two variables below take their values from its path. Members
  // are destroyed in reverse, so the environment is restored before the folder is deleted.
  TempFolder temp;
  ScopedEnv home{"HOME", (temp.path() / "home").string()};
  ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
  JsArgs js;
  std::vector<fs::path> opened;

  // Stands in for the desktop: it notes the path, starts no application and reports success. The
  // lambda holds `this`, so it must not outlive the fixture.
  file_commands::Opener recording_opener() {
    return [this](const fs::path& path) {
      opened.push_back(path);
      return Result<Unit>(Unit{});
    };
  }
  // Spelled out by hand from XDG_DATA_HOME; DebugLogRoundTrip compares it with the path the
  // command itself reports.
  fs::path log_file() const { return temp.path() / "data" / "com.velto" / "logs" / "velto-debug.log"; }
};

// Comparing whole sets makes both a missing and an additional name fail, so a new command has to
// be added here too.
TEST_F(NativeCommandsTest, RegistersTheFiveCommands) {
  std::set<std::string> names;
  for (const auto& command : velto::file_command_table()) {
    names.emplace(command.name);
    EXPECT_TRUE(command.handler) << command.name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"open_vault_item_in_app", "read_debug_log_tail", "append_debug_log_lines",
                                          "clear_debug_log_files", "debug_log_file_path"}));
}

TEST_F(NativeCommandsTest, OpenWritesTheFileHandsItToTheOpenerAndLogs) {
  Args args = js(R"({itemId: "../../etc", name: "Report.PDF", bytes: sent(new Uint8Array([37, 80, 68, 70]))})");
  // Has to exist before the command runs, or the log line would not be captured.
  velto::testing::LogCapture capture;
  Answer answer = run([&](Done done) { file_commands::open_vault_item_in_app(args, recording_opener(), done); });
  const std::vector<std::string> log = capture.lines();

  ASSERT_TRUE(answer.ok()) << answer.error();
  // The slashes in the item id must not create or climb folders: `../../etc` becomes the single
  // folder name `_.._etc` below the vault. The file name keeps its capitals, and the upper-case
  // extension is accepted. The log line, in contrast, shows the id as it was sent.
  const fs::path expected = temp.path() / "home" / ".velto" / "vault" / "_.._etc" / "Report.PDF";
  EXPECT_EQ(answer.value(), Json(expected.string()));
  EXPECT_EQ(read_file(expected), "%PDF");
  EXPECT_EQ(opened, std::vector<fs::path>{expected});
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "INFO velto_app_lib::local_files: opened vault item ../../etc in its default application"),
            log.end());
}

// Large content is decoded in slices; every byte must arrive in place.
TEST_F(NativeCommandsTest, LargeContentArrivesWhole) {
  constexpr std::size_t kSize = 9 * 1024 * 1024 + 3;  // three slices, the last one short
  // The pattern repeats every 251 bytes, a prime, so a block shifted by a power of two can't match
  // by chance. A shift of 4096, for example, changes the phase by 80 and makes every byte in that
  // block differ.
  Args args = js("{itemId: 'big', name: 'big.mp4', bytes: sent(new Uint8Array(" + std::to_string(kSize) +
                 ").map((_, i) => i % 251))}");
  Answer answer = run([&](Done done) { file_commands::open_vault_item_in_app(args, recording_opener(), done); });
  ASSERT_TRUE(answer.ok()) << answer.error();
  const std::string written = read_file(temp.path() / "home" / ".velto" / "vault" / "big" / "big.mp4");
  // Stops the test on a wrong length, because the loop below indexes up to kSize.
  ASSERT_EQ(written.size(), kSize);
  // Counting the mismatches gives one failure message instead of possibly millions.
  std::size_t misplaced = 0;
  for (std::size_t i = 0; i < kSize; ++i) misplaced += static_cast<unsigned char>(written[i]) != i % 251;
  EXPECT_EQ(misplaced, 0u);
}

// A page that keeps the main loop from ever falling idle (an endless animation drawn
// without a GPU has a frame due at every turn) must not hold back the copy of the content.
TEST_F(NativeCommandsTest, ContentIsCopiedWhileTheLoopNeverFallsIdle) {
  // In GLib a lower number is more urgent, and a ready source holds back those with higher
  // numbers. This one is ready at every turn at 100 + 20 = 120, so work left at the default idle
  // priority of 200 would never get its turn.
  constexpr int kRedrawPriority = G_PRIORITY_HIGH_IDLE + 20;
  const guint busy = g_idle_add_full(kRedrawPriority, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; },
                                     nullptr, nullptr);
  // One tiny and one multi-megabyte content go to the same file name, so the second round also
  // shows that the earlier file is replaced in full.
  for (const std::size_t size : {std::size_t{5}, std::size_t{3 * 1024 * 1024 + 1}}) {
    Args args = js("{itemId: 'busy', name: 'clip.mp4', bytes: sent(new Uint8Array(" + std::to_string(size) +
                   ").fill(7))}");
    Answer answer = run([&](Done done) { file_commands::open_vault_item_in_app(args, recording_opener(), done); });
    ASSERT_TRUE(answer.ok()) << size << " bytes: " << answer.error();
    EXPECT_EQ(read_file(temp.path() / "home" / ".velto" / "vault" / "busy" / "clip.mp4"), std::string(size, '\7'));
  }
  // The source sits on the default main context, which later tests in this process use as well.
  g_source_remove(busy);
}

// The file is written before the opener is called and stays when the opener fails; the bytes 104,
// 105 read back as "hi". The opener's own message reaches the caller unchanged.
TEST_F(NativeCommandsTest, OpenerFailureRejectsAndKeepsTheFile) {
  Args args = js(R"({itemId: "01J", name: "notes.txt", bytes: [104, 105]})");
  Answer answer = run([&](Done done) {
    file_commands::open_vault_item_in_app(
        args, [](const fs::path&) { return Result<Unit>::fail("No application is registered for this file."); },
        done);
  });
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "No application is registered for this file.");
  EXPECT_EQ(read_file(temp.path() / "home" / ".velto" / "vault" / "01J" / "notes.txt"), "hi");
}

// Each refusal has to come before the first write, which the missing `.velto` folder confirms at
// the end. The type is judged by the name: `report.exe` is refused for its extension and `notes`
// for having none, although their bytes arguments are valid.
TEST_F(NativeCommandsTest, RefusedTypeAndBadArgumentsWriteNothing) {
  struct Case {
    const char* literal;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"({itemId: "a", name: "report.exe", bytes: sent(new Uint8Array(4))})",
       "This file type can't be opened from Velto. Download it and open it yourself."},
      {R"({itemId: "a", name: "notes", bytes: []})",
       "This file type can't be opened from Velto. Download it and open it yourself."},
      {R"({name: "a.pdf", bytes: []})", "Missing argument `itemId`."},
      {R"({itemId: "a", name: 7, bytes: []})", "Argument `name` must be text."},
      {R"({itemId: "a", name: "a.pdf", bytes: [300]})",
       "Argument `bytes` must be a Uint8Array or a list of byte values from 0 to 255."},
  };
  for (const auto& c : cases) {
    Args args = js(c.literal);
    Answer answer = run([&](Done done) { file_commands::open_vault_item_in_app(args, recording_opener(), done); });
    ASSERT_FALSE(answer.ok()) << c.literal;
    EXPECT_EQ(answer.error(), c.error) << c.literal;
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(fs::exists(temp.path() / "home" / ".velto"));
}

// The steps build on each other: the path is asked for while nothing exists, then three lines are
// appended, read back and cleared. A limit of 2 returns the newest two lines, oldest first.
// Commands with nothing to report answer null.
TEST_F(NativeCommandsTest, DebugLogRoundTrip) {
  Answer path = run([&](Done done) { file_commands::debug_log_file_path(js("{}"), done); });
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(path.value(), Json(log_file().string()));
  EXPECT_FALSE(fs::exists(log_file().parent_path())) << "asking for the path creates nothing";

  Answer appended =
      run([&](Done done) { file_commands::append_debug_log_lines(js(R"({lines: ["one", "two", "three"]})"), done); });
  ASSERT_TRUE(appended.ok()) << appended.error();
  EXPECT_EQ(appended.value(), Json(nullptr));

  Answer tail = run([&](Done done) { file_commands::read_debug_log_tail(js("{maxLines: 2}"), done); });
  ASSERT_TRUE(tail.ok()) << tail.error();
  EXPECT_EQ(tail.value(), Json({"two", "three"}));

  Answer cleared = run([&](Done done) { file_commands::clear_debug_log_files(js("{}"), done); });
  ASSERT_TRUE(cleared.ok()) << cleared.error();
  EXPECT_EQ(cleared.value(), Json(nullptr));
  EXPECT_FALSE(fs::exists(log_file()));
}

TEST_F(NativeCommandsTest, ReadSentRightAfterAnAppendSeesItsLines) {
  // The page may send a flush and a read without waiting in between.
  std::vector<std::string> order;
  std::optional<Answer> tail;
  // All arguments are built beforehand, so no JavaScript runs between the calls and they are
  // queued back to back.
  std::vector<Args> batches;
  for (int batch = 0; batch < 5; ++batch) {
    batches.push_back(js("{lines: Array.from({length: 2000}, (_, i) => 'batch " + std::to_string(batch) +
                         " line ' + i)}"));
  }
  Args read_args = js("{maxLines: 1}");

  // run() would wait for each answer before the next call, which would hide the ordering under
  // test; one shared loop serves all six calls.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  for (int batch = 0; batch < 5; ++batch) {
    file_commands::append_debug_log_lines(batches[batch], [&order, batch](Answer a) {
      EXPECT_TRUE(a.ok());
      order.push_back("append " + std::to_string(batch));
    });
  }
  // The read is sent last and its answer ends the loop. If it overtook an append, "read" would
  // appear too early in `order` and some appends would be missing.
  file_commands::read_debug_log_tail(read_args, [&](Answer a) {
    order.push_back("read");
    tail.emplace(std::move(a));
    g_main_loop_quit(loop);
  });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);

  EXPECT_EQ(order, (std::vector<std::string>{"append 0", "append 1", "append 2", "append 3", "append 4", "read"}));
  ASSERT_TRUE(tail && tail->ok());
  EXPECT_EQ(tail->value(), Json({"batch 4 line 1999"}));
}

// Numbers are not converted from text, so '5' gets the same message as 2.5, while -1 is whole but
// negative and has its own. A single non-text entry refuses the whole list: `['a', 1]` must not
// write the 'a', as the missing data folder shows at the end.
TEST_F(NativeCommandsTest, DebugLogArgumentsAreChecked) {
  struct Case {
    void (*command)(const Args&, Done);
    const char* literal;
    std::string error;
  };
  const std::vector<Case> cases = {
      {file_commands::read_debug_log_tail, "{}", "Missing argument `maxLines`."},
      {file_commands::read_debug_log_tail, "{maxLines: -1}", "Argument `maxLines` must be a whole number of 0 or more."},
      {file_commands::read_debug_log_tail, "{maxLines: 2.5}", "Argument `maxLines` must be a whole number."},
      {file_commands::read_debug_log_tail, "{maxLines: '5'}", "Argument `maxLines` must be a whole number."},
      {file_commands::append_debug_log_lines, "{}", "Missing argument `lines`."},
      {file_commands::append_debug_log_lines, "{lines: 'one'}", "Argument `lines` must be a list of texts."},
      {file_commands::append_debug_log_lines, "{lines: ['a', 1]}", "Argument `lines` must be a list of texts."},
  };
  for (const auto& c : cases) {
    Args args = js(c.literal);
    Answer answer = run([&](Done done) { c.command(args, done); });
    ASSERT_FALSE(answer.ok()) << c.literal;
    EXPECT_EQ(answer.error(), c.error) << c.literal;
  }
  EXPECT_FALSE(fs::exists(temp.path() / "data"));
}

// An empty list is a success, not an error, and must not even create the log folder.
TEST_F(NativeCommandsTest, EmptyAppendAnswersWithoutTouchingTheDisk) {
  Answer appended = run([&](Done done) { file_commands::append_debug_log_lines(js("{lines: []}"), done); });
  ASSERT_TRUE(appended.ok());
  EXPECT_FALSE(fs::exists(temp.path() / "data"));
}

TEST_F(NativeCommandsTest, FileErrorsComeBackAsRejections) {
  fs::create_directories(log_file());  // a folder where the log file should be
  Answer tail = run([&](Done done) { file_commands::read_debug_log_tail(js("{maxLines: 5}"), done); });
  ASSERT_FALSE(tail.ok());
  // The expected text comes from the C++ library for the same error code, so the test does not
  // depend on its exact wording.
  EXPECT_EQ(tail.error(), std::generic_category().message(EISDIR));
  Answer appended = run([&](Done done) { file_commands::append_debug_log_lines(js("{lines: ['x']}"), done); });
  ASSERT_FALSE(appended.ok());
  EXPECT_EQ(appended.error(), std::generic_category().message(EISDIR));
}

}  // namespace
