/*
 * Runs inline_scripts over a table of small pages and compares the returned texts, in order, with
 * the expected ones. Each row isolates one rule of the tag reader, such as quoting, letter case,
 * comments or newline conversion.
 */
#include "inline_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::string html;
  // Expected texts in document order. An empty list means that no inline script is found, while a
  // list with one empty string means that an empty script element is found and reported.
  std::vector<std::string> scripts;
};

TEST(InlineScripts, FindsTheTextTheBrowserHashes) {
  const std::vector<Case> cases = {
      {"plain", "<head><script>let a = 1;</script></head>", {"let a = 1;"}},
      {"whitespace kept exactly", "<script>\n  go();\n</script>", {"\n  go();\n"}},
      {"scripts with src are skipped", "<script src=\"/a.js\"></script><script>b()</script>", {"b()"}},
      {"src without quotes or value", "<script async src=/a.js></script><script src></script>", {}},
      {"attribute named like src is not src", "<script data-src=\"x\">c()</script>", {"c()"}},
      {"a quoted '>' does not end the tag", "<script type=\"a>b\">d()</script>", {"d()"}},
      {"upper case tags", "<SCRIPT>e()</SCRIPT >", {"e()"}},
      {"CR LF and lone CR become LF", "<script>f();\r\ng();\rh();</script>", {"f();\ng();\nh();"}},
      {"'</scripts' does not close", "<script>i = '</scripts>';</script>", {"i = '</scripts>';"}},
      {"markup inside the script is text", "<script>j = '<div>';</script>", {"j = '<div>';"}},
      {"commented-out scripts never run", "<!-- <script>k()</script> --><script>l()</script>", {"l()"}},
      {"other tags starting with script", "<scripted>no</scripted><script>m()</script>", {"m()"}},
      {"empty script", "<script></script>", {""}},
      {"several in order", "<script>n()</script><p>x</p><script type=module>o()</script>", {"n()", "o()"}},
      {"unterminated runs to the end", "<script>p()", {"p()"}},
      {"none", "<!doctype html><title>t</title>", {}},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row by its
  // name.
  for (const Case& c : cases) EXPECT_EQ(velto::assets::inline_scripts(c.html), c.scripts) << c.name;
}

}  // namespace
