// Reading a command's named arguments: what is accepted, and the sentence a
// missing or mistyped argument is refused with.
#include <gtest/gtest.h>

#include "argument_readers.h"
#include "js_context.h"

namespace velto::arguments {
namespace {

// `ok` decides how `expected` is read: as the exact JSON text of the value when true, as the
// complete refusal sentence when false.
struct Case {
  std::string args;       // a JavaScript object expression
  std::string expected;   // the value read as JSON, or the refusal
  bool ok;
};

template <class T>
nlohmann::json as_json(const T& value) {
  return nlohmann::json(value);
}
// Chosen over the template for an optional text because a plain function wins an equal match. It
// turns an empty optional into JSON null, so an absent value can be written as "null" in the
// cases.
nlohmann::json as_json(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

class Reader : public ::testing::Test {
 protected:
  // Taking the reader as a template parameter lets one loop serve readers whose results hold
  // different types. An ASSERT here leaves only this function, so the cases after the failing one
  // are not run.
  template <class Read>
  void check(const std::vector<Case>& cases, Read read) {
    for (const Case& c : cases) {
      JSCValue* object = js.eval(c.args);
      const auto result = read(Args(object));
      if (c.ok) {
        ASSERT_TRUE(result.ok()) << c.args << ": " << result.error();
        EXPECT_EQ(as_json(result.value()).dump(), c.expected) << c.args;
      } else {
        ASSERT_FALSE(result.ok()) << c.args;
        EXPECT_EQ(result.error(), c.expected) << c.args;
      }
      g_object_unref(object);
    }
  }
  testing::JsContext js;
};

// An empty text is a value, while undefined and null both count as missing. Names are
// case-sensitive, so `Title` does not stand in for `title`.
TEST_F(Reader, Text) {
  check({{R"({title: "Velto"})", R"("Velto")", true},
         {R"({title: ""})", R"("")", true},
         {R"({title: "naïve ✓"})", R"("naïve ✓")", true},
         {R"({})", "Missing argument `title`.", false},
         {R"({title: undefined})", "Missing argument `title`.", false},
         {R"({title: null})", "Missing argument `title`.", false},
         {R"({title: 5})", "Argument `title` must be text.", false},
         {R"({title: ["a"]})", "Argument `title` must be text.", false},
         {R"({Title: "wrong case"})", "Missing argument `title`.", false}},
        [](const Args& args) { return text(args, "title"); });
}

// Only null or an absent name gives an empty result. The false case makes sure that a value is not
// dropped merely because JavaScript treats it as falsy.
TEST_F(Reader, OptionalText) {
  check({{R"({theme: "dark"})", R"("dark")", true},
         {R"({theme: null})", "null", true},
         {R"({})", "null", true},
         {R"({theme: false})", "Argument `theme` must be text or null.", false}},
        [](const Args& args) { return optional_text(args, "theme"); });
}

// 9007199254740991 is 2^53 - 1, the largest integer JavaScript calls safe, and must come back
// digit for digit. 1e300 has no fraction either, but it is far beyond a 64-bit integer and must be
// refused, not cut down.
TEST_F(Reader, Integer) {
  check({{R"({code: 0})", "0", true},
         {R"({code: -3})", "-3", true},
         {R"({code: 9007199254740991})", "9007199254740991", true},
         {R"({})", "Missing argument `code`.", false},
         {R"({code: 1.5})", "Argument `code` must be a whole number.", false},
         {R"({code: "1"})", "Argument `code` must be a whole number.", false},
         {R"({code: NaN})", "Argument `code` must be a whole number.", false},
         {R"({code: Infinity})", "Argument `code` must be a whole number.", false},
         {R"({code: 1e300})", "Argument `code` must be a whole number.", false}},
        [](const Args& args) { return integer(args, "code"); });
}

// One wrong element refuses the whole list. An object with a length and numbered keys looks like
// an array to much JavaScript, but is refused too.
TEST_F(Reader, TextList) {
  check({{R"({lines: ["a", "b"]})", R"(["a","b"])", true},
         {R"({lines: []})", "[]", true},
         {R"({})", "Missing argument `lines`.", false},
         {R"({lines: "a"})", "Argument `lines` must be a list of texts.", false},
         {R"({lines: ["a", 2]})", "Argument `lines` must be a list of texts.", false},
         {R"({lines: {length: 1, 0: "a"}})", "Argument `lines` must be a list of texts.", false}},
        [](const Args& args) { return text_list(args, "lines"); });
}

// Unlike the text and integer readers, a missing name here is no error and reads as null. The
// expected text has `list` before `n` because the JSON library keeps an object's keys sorted.
TEST_F(Reader, AnyJsonValue) {
  check({{R"({payload: {n: 1, list: [true, null, "x"]}})", R"({"list":[true,null,"x"],"n":1})", true},
         {R"({payload: "text"})", R"("text")", true},
         {R"({})", "null", true},
         {R"({payload: () => 1})", "Argument `payload` must be a JSON value.", false}},
        [](const Args& args) { return json(args, "payload"); });
}

}  // namespace
}  // namespace velto::arguments
