// Reading what a request carries: JSON bodies and their fields, and the page values every list
// route shares. Each refusal must be a 400 with a code the client can act on and a sentence
// that names the field, never the parser's own text.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/http_error.h"
#include "http/json_body.h"
#include "http/paging.h"

namespace velto::http {
namespace {

// As a client sends JSON: the content type is what lets the body be read as JSON at all.
Request with_body(std::string body) {
  Request request;
  request.method = "POST";
  request.headers.emplace_back("content-type", "application/json");
  request.body = std::move(body);
  return request;
}

// The refusal `read` throws, as "status CODE: message"; "" when it throws none.
template <typename Read>
std::string refusal(Read read) {
  // Only HttpError counts as a refusal. Any other exception, such as one from the JSON parser,
  // passes through and fails the test.
  try {
    read();
  } catch (const HttpError& error) {
    return std::to_string(error.status) + " " + error.code + ": " + error.what();
  }
  return "";
}

TEST(JsonBodies, AcceptOnlyAJsonObject) {
  struct Case {
    const char* body;
    const char* refused;  // "" when read
  };
  // A body that is empty or only whitespace is read as having no fields, but the JSON text null is
  // refused, since it is a value that is not an object. Text after a complete object makes the
  // whole body invalid.
  const Case cases[] = {
      {R"({"name": "Ada"})", ""},
      {"", ""},  // routes whose fields are all optional accept no body
      {" \r\n\t", ""},
      {"{not json", "400 INVALID_JSON: The request body is not valid JSON."},
      {R"({"name": "Ada"} trailing)", "400 INVALID_JSON: The request body is not valid JSON."},
      {"\"text\"", "400 INVALID_JSON: The request body must be a JSON object."},
      {"[1, 2]", "400 INVALID_JSON: The request body must be a JSON object."},
      {"null", "400 INVALID_JSON: The request body must be a JSON object."},
  };
  // Constructing the JsonBody is what parses the text, so these refusals come before a field is
  // asked for.
  for (const Case& c : cases)
    EXPECT_EQ(refusal([&] { JsonBody body(with_body(c.body)); }), c.refused) << c.body;
}

TEST(JsonBodies, FieldsOfTheWrongKindAreRefusedByName) {
  // Built outside refusal() because the object itself is valid; the errors come from the single
  // reads. In those calls the first argument is the JSON key and the second is the name that
  // appears in the message.
  const JsonBody body(with_body(R"({"name": 7, "count": 1.5, "on": "yes", "nothing": null, "ok": "Ada"})"));
  EXPECT_EQ(refusal([&] { body.required_string("name", "Name"); }), "400 INVALID_FIELD: Name must be text.");
  EXPECT_EQ(refusal([&] { body.required_string("missing", "Email"); }), "400 MISSING_FIELD: Email is required.");
  // A null field counts as missing, so the code is MISSING_FIELD, where the number 7 above gives
  // INVALID_FIELD.
  EXPECT_EQ(refusal([&] { body.required_string("nothing", "Email"); }), "400 MISSING_FIELD: Email is required.");
  // A fraction is refused, not rounded: 1.5 becomes neither 1 nor 2.
  EXPECT_EQ(refusal([&] { body.optional_integer("count", "Count"); }),
            "400 INVALID_FIELD: Count must be a whole number.");
  EXPECT_EQ(refusal([&] { body.boolean("on", "Trust"); }), "400 INVALID_FIELD: Trust must be true or false.");
  // For a boolean, an absent field gets the same INVALID_FIELD as a wrong type, not MISSING_FIELD.
  EXPECT_EQ(refusal([&] { body.boolean("missing", "Trust"); }), "400 INVALID_FIELD: Trust must be true or false.");

  EXPECT_EQ(body.required_string("ok", "Name"), "Ada");
  EXPECT_EQ(body.optional_string("nothing", "Name"), std::nullopt);  // null reads as absent
  EXPECT_EQ(body.optional_integer("missing", "Count"), std::nullopt);
  EXPECT_TRUE(body.raw("missing").is_null());
}

TEST(JsonBodies, NumbersOutsideEveryWholeNumberAreNotReadAsOne) {
  // Whole numbers past the signed 64-bit range must not wrap round to negative ones.
  const JsonBody body(with_body(R"({"huge": 1e30, "big": 99999999999999999999, "unsigned_max": 18446744073709551615,
                                   "past_signed": 9223372036854775808, "signed_max": 9223372036854775807, "minus": -3})"));
  // "past_signed" is one above the signed maximum, and "unsigned_max" fits an unsigned 64-bit
  // integer but would turn into -1 if cast to a signed one. "big" is too large even for unsigned,
  // and "huge" is written as a floating-point number.
  for (const char* field : {"huge", "big", "unsigned_max", "past_signed"})
    EXPECT_EQ(refusal([&] { body.optional_integer(field, "Size"); }), "400 INVALID_FIELD: Size must be a whole number.")
        << field;
  // The largest signed value is still accepted, which puts the limit exactly between this and
  // "past_signed".
  EXPECT_EQ(body.optional_integer("signed_max", "Size"), 9223372036854775807LL);
  EXPECT_EQ(body.optional_integer("minus", "Size"), -3);
}

Request with_query(std::initializer_list<std::pair<const std::string, std::string>> query) {
  // Only the query is filled in, as page_request is tested on that alone.
  Request request;
  request.query = query;
  return request;
}

TEST(Paging, ReadsPageAndSizeLowersTheSizeToTheCeilingAndRefusesTheRest) {
  // The two numbers are compared only when refused is "", so the refused rows carry 0, 0 as
  // filler.
  struct Case {
    Request request;
    std::int64_t page;
    std::int64_t per_page;
    const char* refused;
  };
  // Numbers that are too large are lowered: a size of 101 becomes 100, and page 999999999 becomes
  // 1,000,000. The twenty-digit page is refused instead, since it does not fit a signed 64-bit
  // integer. The whole text must be digits, so a sign, a leading space, a fraction or "0x10" is
  // refused and not read in part.
  const Case cases[] = {
      {with_query({}), 1, 20, ""},
      {with_query({{"page", "3"}, {"per_page", "10"}}), 3, 10, ""},
      {with_query({{"per_page", "100"}}), 1, 100, ""},
      {with_query({{"per_page", "101"}}), 1, 100, ""},
      {with_query({{"per_page", "999999999"}}), 1, 100, ""},
      {with_query({{"page", "999999999"}}), 1'000'000, 20, ""},
      {with_query({{"page", "0"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", "-1"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", ""}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", "two"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", "1.5"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", " 2"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", "+2"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"page", "99999999999999999999"}}), 0, 0, "400 INVALID_QUERY: Page must be a whole number from 1."},
      {with_query({{"per_page", "0"}}), 0, 0, "400 INVALID_QUERY: Page size must be a whole number from 1."},
      {with_query({{"per_page", "0x10"}}), 0, 0, "400 INVALID_QUERY: Page size must be a whole number from 1."},
  };
  for (const Case& c : cases) {
    // An empty query has no first entry to read, so it gets a label of its own.
    const std::string where = c.request.query.empty() ? "(none)" : c.request.query.begin()->first + "=" + c.request.query.begin()->second;
    PageRequest paging;
    EXPECT_EQ(refusal([&] { paging = page_request(c.request, 20); }), c.refused) << where;
    // A refused call never assigned paging, so there are no values to compare.
    if (*c.refused) continue;
    EXPECT_EQ(paging.page, c.page) << where;
    EXPECT_EQ(paging.per_page, c.per_page) << where;
  }
}

TEST(Paging, TheLastPageStaysFarInsideSixtyFourBits) {
  const PageRequest last = page_request(with_query({{"page", "999999999"}, {"per_page", "100"}}), 20);
  // The page is lowered to 1,000,000 before the offset is worked out, so 999,999 pages of 100 rows
  // are skipped: 99,999,900.
  EXPECT_EQ(last.offset(), (1'000'000 - 1) * 100);
  // Pages count from 1, so page 2 skips one page of 25 rows.
  EXPECT_EQ(page_request(with_query({{"page", "2"}, {"per_page", "25"}}), 20).offset(), 25);
}

TEST(Paging, ThereIsAlwaysAtLeastOnePage) {
  // Each row is total, page size and expected pages. The division rounds up, so 21 rows at 20 a
  // page need 2 pages while 20 rows need 1, and zero rows still give 1.
  const std::int64_t cases[][3] = {{0, 20, 1}, {1, 20, 1}, {20, 20, 1}, {21, 20, 2}, {150, 100, 2}, {200, 100, 2}};
  for (const auto& [total, per_page, pages] : cases)
    EXPECT_EQ(total_pages(total, per_page), pages) << total << " rows, " << per_page << " a page";
}

}  // namespace
}  // namespace velto::http
