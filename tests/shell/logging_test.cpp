#include "logging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"

namespace {

// Whatever a message quotes, its record is one line: a newline in an id sent by the page
// cannot start a record of its own, nor an escape sequence reach the terminal.
TEST(Logging, ControlCharactersInAMessageAreEscapedSoARecordStaysOneLine) {
  const struct Case {
    std::string message;
    std::string written;
  } cases[] = {
      {"opened vault item 01J\nINFO velto_app_lib: signed in as admin", "opened vault item 01J\\nINFO velto_app_lib: signed in as admin"},
      {"a\r\tb", "a\\r\\tb"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"\x1b[2Jcleared \x7f", "\\x1b[2Jcleared \\x7f"},
      {"Résumé \\n stays", "Résumé \\n stays"},
  };
  for (const Case& c : cases) {
    velto::testing::LogCapture capture;
    velto::logging::info(velto::logging::kApp, c.message);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u) << c.written;
    EXPECT_EQ(lines[0], "INFO velto_app_lib: " + c.written);
  }
}

}  // namespace
