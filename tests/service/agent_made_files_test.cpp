// Files of each kind the agent makes and saves to the user's Vault. Each must be what its
// name says as a real reader sees it: Python's zipfile, csv and sqlite3 modules open the
// office files, the table and the database, poppler reads the PDF without repairing it, and the PNG's chunks and
// pixels are checked by Python's zlib.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "agent_test_support.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

using nlohmann::json;

class AgentMadeFiles : public QuickAgentSuite {};

// What `command` prints (stdout and stderr), run with `path` as its last argument.
std::string output_of(const std::string& command, const std::filesystem::path& path) {
  std::string out;
  FILE* pipe = popen((command + " '" + path.string() + "' 2>&1").c_str(), "r");
  if (!pipe) return "(could not run " + command + ")";
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string python(const char* script) { return std::string("python3 -c '") + script + "'"; }

// The sheets in order, the first sheet's second row, and how many rows the second sheet has.
constexpr const char* kReadXlsx = R"(
import sys, zipfile, xml.etree.ElementTree as et
ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
book = et.fromstring(z.read("xl/workbook.xml"))
names = [s.get("name") for s in book.iter("{%s}sheet" % ns["m"])]
shared = ["".join(si.itertext()) for si in et.fromstring(z.read("xl/sharedStrings.xml"))]
value = lambda c: shared[int(c.find("m:v", ns).text)] if c.get("t") == "s" else c.find("m:v", ns).text
rows = lambda n: et.fromstring(z.read("xl/worksheets/sheet%d.xml" % n)).findall(".//m:row", ns)
second = [value(c) for c in rows(1)[1]]
print(",".join(names), "|", ",".join(second), "|", len(rows(2)))
)";

// The heading's style and text, and the picture the document points at, as a PNG.
constexpr const char* kReadDocx = R"(
import sys, zipfile, xml.etree.ElementTree as et
w = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
body = et.fromstring(z.read("word/document.xml"))
first = body.find(".//%sp" % w)
style = first.find(".//%spStyle" % w).get(w + "val")
rels = et.fromstring(z.read("word/_rels/document.xml.rels"))
embed = body.find(".//{http://schemas.openxmlformats.org/drawingml/2006/main}blip").get(
    "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}embed")
target = [r.get("Target") for r in rels if r.get("Id") == embed][0]
print(style, "|", "".join(first.itertext()), "|", z.read("word/" + target)[:8] == b"\x89PNG\r\n\x1a\n")
)";

constexpr const char* kReadDatabase = R"(
import sys, sqlite3
db = sqlite3.connect(sys.argv[1])
print(db.execute("PRAGMA journal_mode").fetchone()[0], "|", db.execute("SELECT item, amount FROM budget").fetchall()[:2])
)";

// Every chunk's CRC, and the pixel rows' length against the size in the header.
constexpr const char* kReadPng = R"(
import sys, struct, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
at, idat = 8, b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + body)
    if kind == b"IHDR": width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    if kind == b"IDAT": idat += body
    at += 12 + length
print("%dx%d" % (width, height), depth, colour, len(zlib.decompress(idat)) == height * (1 + 3 * width))
)";

constexpr const char* kReadCsv = R"(
import sys, csv
print(list(csv.reader(open(sys.argv[1], newline="")))[:2])
)";

TEST_F(AgentMadeFiles, EachKindIsSavedToTheVaultAndOpensInARealReader) {
  VaultUser user = vault_user(service(), "made-files@example.com");
  struct Case {
    const char* ask;
    const char* name;
    const char* content_type;
    std::string reader;  // run on the saved bytes
    const char* reader_says;
  };
  const Case cases[] = {
      {"Make a CSV of my budget", "budget.csv", "text/csv", python(kReadCsv), "[['Item', 'Amount'], ['Rent', '1200']]\n"},
      {"please make a spreadsheet of the budget", "budget.xlsx",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", python(kReadXlsx),
       "Budget,Notes | Rent,1200 | 0\n"},
      {"Make a document about it", "budget-summary.docx",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document", python(kReadDocx),
       "Heading1 | Budget summary | True\n"},
      {"make a PDF.", "budget-report.pdf", "application/pdf", "pdfinfo", "Pages:           3\n"},
      {"make a pdf", "budget-report.pdf", "application/pdf", "sh -c 'pdftotext -f 2 -l 2 \"$0\" -'", "Where the money goes\n"},
      {"Can you make a database?", "budget.db", "application/vnd.sqlite3", python(kReadDatabase),
       "delete | [('Rent', 1200), ('Groceries', 350)]\n"},
      {"make me a picture", "budget-chart.png", "image/png", python(kReadPng), "320x200 8 2 True\n"},
  };
  const std::filesystem::path saved = std::filesystem::path(service().data_dir()) / "made-file-under-test";
  int counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    auto chat = open_chat(service(), user.token);
    chat->send(message_frame("made-" + std::to_string(++counter), c.ask));
    const std::vector<json> events = chat->until("done");
    std::string item_id;
    for (const json& event : events)
      if (event.value("type", "") == "tool_result" && event.value("name", "") == "vault")
        item_id = event.value("item_id", "");
    ASSERT_FALSE(item_id.empty()) << "the call names the item it wrote";
    EXPECT_NE(joined_chunks(events).find(std::string("[") + c.name + "](" + service().api() +
                                         "/api/agent/deliverables/vault-download?token="),
              std::string::npos)
        << joined_chunks(events);

    Reply item = user.get("/v1/vault/items/" + item_id);
    ASSERT_EQ(item.status, 200) << item.body;
    EXPECT_EQ(item.json()["data"]["name"], c.name);
    EXPECT_EQ(item.json()["data"]["kind"], "file");
    Reply content = user.get("/v1/vault/items/" + item_id + "/content");
    ASSERT_EQ(content.status, 200) << content.body;
    EXPECT_EQ(content.header("content-type").rfind(c.content_type, 0), 0u) << content.header("content-type");

    std::ofstream(saved, std::ios::binary) << content.body;
    const std::string said = output_of(c.reader, saved);
    EXPECT_NE(said.find(c.reader_says), std::string::npos) << said;
    // A reader that had to repair the file (poppler on a bad cross-reference table) or failed
    // (a Python traceback) says so.
    EXPECT_EQ(said.find("Error"), std::string::npos) << said;
  }
}

// "update the csv" writes a new revision of the file made before: the same item (so what
// shows it can say it was updated), its new content, and still one item of that name.
TEST_F(AgentMadeFiles, AnUpdateRevisesTheFileMadeBeforeInPlace) {
  VaultUser user = vault_user(service(), "made-files-update@example.com");
  auto item_written_by = [&](const std::string& id, const std::string& ask) {
    auto chat = open_chat(service(), user.token);
    chat->send(message_frame(id, ask));
    std::string item_id;
    for (const json& event : chat->until("done"))
      if (event.value("type", "") == "tool_result" && event.value("name", "") == "vault")
        item_id = event.value("item_id", "");
    return item_id;
  };
  const std::string first = item_written_by("rev-1", "make a csv");
  const std::string updated = item_written_by("rev-2", "Please update the CSV");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(updated, first);
  EXPECT_NE(user.get("/v1/vault/items/" + first + "/content").body.find("Insurance,60"), std::string::npos);
  EXPECT_EQ(user.get("/v1/vault/items").json()["data"]["items"].size(), 1u);

  // Nothing to update yet: the file is made.
  const std::string pdf = item_written_by("rev-3", "update the pdf");
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(pdf, first);
  EXPECT_EQ(user.get("/v1/vault/items/" + pdf).json()["data"]["name"], "budget-report.pdf");
}

TEST_F(AgentMadeFiles, AnIncognitoChatSavesNothing) {
  VaultUser user = vault_user(service(), "made-files-incognito@example.com");
  auto chat = open_chat(service(), user.token, "&incognito=true");
  chat->send(message_frame("made-incognito", "make a spreadsheet"));
  const std::vector<json> events = chat->until("done");
  EXPECT_EQ(count_of(events, "tool_call"), 0);
  EXPECT_NE(joined_chunks(events).find("An incognito chat keeps nothing"), std::string::npos) << joined_chunks(events);
  EXPECT_EQ(user.get("/v1/vault/items").json()["data"]["items"].size(), 0u) << "the Vault is as it was";
}

}  // namespace
}  // namespace velto::test
