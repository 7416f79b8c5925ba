/*
 * Exercises how a name and bytes sent by the page become a file in the vault below the home
 * folder. Id and name are each cleaned into a single path component, the extension of the cleaned
 * name is checked against a list, and only then are folders and file made. The first tests pin the
 * cleaning and the extension check on their own; the later ones call write_vault_item and look at
 * the disk for content, permissions, errors and stray files. Each of those uses a temporary folder
 * as home, so the real one is not involved.
 */
#include "scratch_files.h"
#include "local_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using velto::local_files::has_openable_extension;
using velto::local_files::kRefusedFileType;
using velto::local_files::sanitize_path_component;
using velto::local_files::write_vault_item;

using velto::testing::read_file;
using velto::testing::ScopedEnv;
using velto::testing::TempFolder;

namespace {

// Builds the vector from the iterator pair, one element per character, so bytes above 7F keep
// their bit pattern.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct SanitizeCase {
  std::string input;
  std::string expected;
};

TEST(SanitizePathComponent, CleansTextIntoOneHarmlessComponent) {
  // U+FFFD in UTF-8. In the cases below each invalid byte becomes one of these, so an overlong "."
  // or "/" is never decoded into the real character.
  const std::string replacement = "\xEF\xBF\xBD";
  // Characters are replaced first and the ends trimmed afterwards: "../../etc" becomes ".._.._etc"
  // and then loses its leading dots, giving "_.._etc". The cut to 120 characters also comes before
  // trimming, so 120 spaces push "hidden" out and leave nothing. Some literals are split in two
  // because a \x escape takes in every hex digit that follows, and the "c" of "c1" would count as
  // one.
  const std::vector<SanitizeCase> cases = {
      {"report.pdf", "report.pdf"},
      {"Résumé 2024.docx", "Résumé 2024.docx"},
      {"a/b:c", "a_b_c"},
      {"a\\b", "a_b"},
      {"../../etc", "_.._etc"},
      {"..", "fallback"},
      {".", "fallback"},
      {"", "fallback"},
      {"   ", "fallback"},
      {" . ", "fallback"},
      {".pdf", "pdf"},
      {"...name...", "name"},
      {". name .", " name "},  // white space is trimmed before the dots, once
      {std::string("a\0b", 3), "a_b"},
      {"\ttab\n", "_tab_"},  // control characters become "_" before trimming
      {"del\x7F" "c1\xC2\x85" "c1end\xC2\x9F", "del_c1_c1end_"},
      {"\xC2\xA0" "spaced\xE3\x80\x80\xE2\x80\x83", "spaced"},  // NBSP, ideographic and em space
      {"\xE2\x80\xA8line\xE2\x80\xA9", "line"},
      {"\xFF\xFEok", replacement + replacement + "ok"},
      {"\xC0\xAE\xC0\xAE", replacement + replacement + replacement + replacement},  // overlong "."
      {"\xC0\xAF" "etc", replacement + replacement + "etc"},                        // overlong "/"
      {"\xED\xA0\x80x", replacement + replacement + replacement + "x"},             // UTF-8 surrogate
      {"cut\xE2\x82", "cut" + replacement + replacement},
      {std::string(200, 'a'), std::string(120, 'a')},
      {std::string(120, ' ') + "hidden", "fallback"},  // only the first 120 characters count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_path_component(c.input, "fallback"), c.expected) << "input: " << c.input;
  }
}

TEST(SanitizePathComponent, CountsCharactersNotBytes) {
  std::string accented;
  // Each "é" takes two bytes, so the 120 characters kept are 240 bytes; a limit counted in bytes
  // would keep only 60.
  for (int i = 0; i < 130; ++i) accented += "é";
  std::string expected;
  for (int i = 0; i < 120; ++i) expected += "é";
  EXPECT_EQ(sanitize_path_component(accented, "x"), expected);

  std::string emoji;
  for (int i = 0; i < 121; ++i) emoji += "\xF0\x9F\x93\x84";  // U+1F4C4, four bytes each
  // 121 characters of four bytes are cut to 120, which is 480 bytes, with no character split.
  EXPECT_EQ(sanitize_path_component(emoji, "x").size(), 120u * 4);
}

TEST(OpenableExtension, AcceptsTheDocumentAndMediaTypesOnly) {
  const std::vector<std::string> accepted = {
      "a.pdf", "a.doc", "a.docx", "a.xls", "a.xlsx", "a.csv", "a.ppt", "a.pptx", "a.odt",
      "a.ods", "a.odp", "a.rtf", "a.txt", "a.md",   "a.json", "a.png", "a.jpg", "a.jpeg",
      "a.gif", "a.webp", "a.heic", "a.mp3", "a.mp4", "a.mov", "a.wav", "Report.PDF", "photo.JpEg",
      "archive.tar.pdf"};
  // Case does not matter, and only the last extension counts, so "archive.tar.pdf" passes.
  for (const auto& name : accepted) EXPECT_TRUE(has_openable_extension(name)) << name;

  const std::vector<std::string> refused = {
      "report.exe", "archive.tar.gz", "notes", "pdf", "run.sh", "page.html", "app.desktop",
      "script.js", "setup.msi", "report.pdf.exe", "report.pdf ", "report.", "r\xFF.pdf"};
  // The match is exact: a trailing space, a bare final dot or a name with no dot is refused. The
  // last name ends in ".pdf" but is refused because it is not valid UTF-8.
  for (const auto& name : refused) EXPECT_FALSE(has_openable_extension(name)) << name;
}

TEST(WriteVaultItem, WritesTheBytesUnderTheItemFolder) {
  TempFolder home;
  auto written = write_vault_item(home.path(), "01HZX3", "Q3 report.pdf", bytes_of("%PDF-1.7 content"));
  ASSERT_TRUE(written.ok()) << written.error();
  // The layout is home, .velto, vault, the cleaned id, then the cleaned name. The space inside the
  // name is kept.
  EXPECT_EQ(written.value(), home.path() / ".velto" / "vault" / "01HZX3" / "Q3 report.pdf");
  EXPECT_EQ(read_file(written.value()), "%PDF-1.7 content");
}

TEST(WriteVaultItem, SecondOpenReplacesTheEarlierFileWhole) {
  TempFolder home;
  ASSERT_TRUE(write_vault_item(home.path(), "id", "a.txt", bytes_of("a much longer first version")).ok());
  // The second text is shorter on purpose: overwriting in place without truncating would leave
  // "shorth longer first version".
  auto second = write_vault_item(home.path(), "id", "a.txt", bytes_of("short"));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(read_file(second.value()), "short");
}

TEST(WriteVaultItem, EmptyContentStillMakesAFile) {
  TempFolder home;
  auto written = write_vault_item(home.path(), "id", "empty.txt", {});
  ASSERT_TRUE(written.ok());
  EXPECT_TRUE(fs::is_regular_file(written.value()));
  EXPECT_EQ(fs::file_size(written.value()), 0u);
}

TEST(WriteVaultItem, UsesFallbacksForEmptyComponents) {
  TempFolder home;
  // ".." as a name leaves nothing, so the fallback "attachment" has no extension: refused.
  EXPECT_EQ(write_vault_item(home.path(), "..", "..", bytes_of("x")).error(), kRefusedFileType);
  // vault_item_path gives a path even for a name that write_vault_item refuses, which makes both
  // fallback names visible here.
  EXPECT_EQ(velto::local_files::vault_item_path(home.path(), "..", ".."),
            home.path() / ".velto" / "vault" / "item" / "attachment");
}

TEST(WriteVaultItem, RefusedTypesNeverTouchTheDisk) {
  TempFolder home;
  // The cleaned name is the one checked: ".pdf" loses its dot, becomes "pdf" and so has no
  // extension.
  for (const char* name : {"report.exe", "archive.tar.gz", "notes", ".pdf", "x.pdf.sh"}) {
    auto written = write_vault_item(home.path(), "item", name, bytes_of("#!/bin/sh"));
    EXPECT_FALSE(written.ok()) << name;
    EXPECT_EQ(written.error(), kRefusedFileType) << name;
  }
  // Not even the outermost folder exists, so the type check has to run before any folder is
  // created.
  EXPECT_FALSE(fs::exists(home.path() / ".velto"));
}

TEST(WriteVaultItem, CreatesFoldersAndFileWithUmaskAppliedPermissions) {
  TempFolder home;
  // The umask belongs to the whole process. It is put back right after the write and before the
  // first ASSERT, which could leave the test early and pass the changed mask on to other tests.
  const mode_t previous = umask(027);
  auto written = write_vault_item(home.path(), "id", "a.txt", bytes_of("x"));
  umask(previous);
  ASSERT_TRUE(written.ok());
  struct stat info {};
  ASSERT_EQ(stat(written.value().c_str(), &info), 0);
  // 0666 with the bits of 027 removed is 0640 for the file, and 0777 gives 0750 for the folder.
  // The 07777 mask drops the file type bits from st_mode.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(written.value().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

TEST(WriteVaultItem, ReportsTheSystemErrorWhenTheFolderCannotBeMade) {
  TempFolder home;
  std::ofstream(home.path() / ".velto") << "a file where the folder should be";
  auto written = write_vault_item(home.path(), "id", "a.txt", bytes_of("x"));
  ASSERT_FALSE(written.ok());
  // Which error comes back depends on the step that meets the file: creating a folder on top of it
  // reports EEXIST, going through it reports ENOTDIR.
  EXPECT_TRUE(written.error() == std::generic_category().message(ENOTDIR) ||
              written.error() == std::generic_category().message(EEXIST))
      << written.error();
}

TEST(WriteVaultItem, ReportsTheSystemErrorWhenTheFileCannotBeWritten) {
  TempFolder home;
  // Makes "a.txt" itself a folder, so the folders above it are fine and it is the file that cannot
  // be opened for writing.
  fs::create_directories(home.path() / ".velto" / "vault" / "id" / "a.txt" / "inside");
  auto written = write_vault_item(home.path(), "id", "a.txt", bytes_of("x"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), std::generic_category().message(EISDIR));
}

// A symbolic link planted as the vault folder, an item folder or the file is never
// followed: the write fails and what the link points at is left as it was.
TEST(WriteVaultItem, RefusesSymbolicLinksInsideTheVault) {
  const struct Case {
    const char* what;
    fs::path link;  // below ~/.velto
    bool to_folder;
  } cases[] = {
      {"vault folder", "vault", true},
      {"item folder", "vault/id", true},
      {"file", "vault/id/a.txt", false},
  };
  for (const Case& c : cases) {
    TempFolder root;
    const fs::path home = root.path() / "home";
    const fs::path elsewhere = root.path() / "elsewhere";
    // The "id" folder is made ready at the far end, so a write that did follow the vault link
    // would find its item folder and succeed, and the checks below would see it.
    fs::create_directories(elsewhere / "id");
    std::ofstream(elsewhere / "target.txt") << "untouched";
    // Only the folders above the link are made; the link itself takes the place of the real folder
    // or file.
    fs::create_directories((home / ".velto" / c.link).parent_path());
    // Each link points at something of the kind it replaces: the vault at "elsewhere", the item
    // folder at "elsewhere/id" and the file at "target.txt".
    fs::create_symlink(c.to_folder ? (c.link == "vault" ? elsewhere : elsewhere / "id") : elsewhere / "target.txt",
                       home / ".velto" / c.link);

    auto written = write_vault_item(home, "id", "a.txt", bytes_of("page bytes"));
    EXPECT_FALSE(written.ok()) << c.what;
    // Following the file link would change this text, while following either folder link would
    // leave "a.txt" in "elsewhere/id".
    EXPECT_EQ(read_file(elsewhere / "target.txt"), "untouched") << c.what;
    EXPECT_FALSE(fs::exists(elsewhere / "id" / "a.txt")) << c.what;
    EXPECT_FALSE(fs::exists(elsewhere / "a.txt")) << c.what;
  }
}

// Whatever the page sends as id and name, every file lands exactly two levels below
// ~/.velto/vault and nothing appears anywhere else.
TEST(WriteVaultItem, NeverWritesOutsideTheVault) {
  TempFolder root;
  // Home sits one level inside the temporary folder, so a file that climbed out of home would
  // still land under root, where the walk at the end finds it.
  const fs::path home = root.path() / "home";
  fs::create_directories(home);
  // The explicit length is needed: built from the literal alone, the string would be empty.
  const std::string nul("\0", 1);
  const std::vector<std::string> ids = {
      "../", "../../..", "../../etc", "/etc", "/", "~", nul + "../x", std::string(10000, '.'),
      std::string(10000, '/'), "..\\..\\", "\xC0\xAE\xC0\xAE/\xC0\xAE\xC0\xAE", "\xFF/..", ". ./. .", "%2e%2e"};
  const std::vector<std::string> names = {
      "../../../outside.pdf", "/tmp/evil.txt", "../" + std::string(10000, 'a') + ".pdf", std::string(10000, '/') + "x.md",
      nul + ".." + nul + "/x.txt", "..\xFF/../x.png", "a/../../b.json", "\xE2\x80\xA8../x.csv"};
  int written_count = 0;
  for (const auto& id : ids) {
    for (const auto& name : names) {
      // Every id is paired with every name, and the only failure accepted is the refused type. The
      // name with 10,000 letters is such a case: the cut to 120 characters takes its ".pdf" away.
      auto written = write_vault_item(home, id, name, bytes_of("payload"));
      if (written.ok()) ++written_count;
      else EXPECT_EQ(written.error(), kRefusedFileType);
    }
  }
  // If every pair were refused, the walk below would find no files and pass without having checked
  // anything.
  EXPECT_GT(written_count, 0);

  const fs::path vault = home / ".velto" / "vault";
  for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
    // The path as seen from the vault: "item/x.txt" has two parts, while a file directly under
    // root would give "../../../x.txt", which has four.
    const fs::path relative = entry.path().lexically_relative(vault);
    if (entry.is_regular_file()) {
      EXPECT_EQ(std::distance(relative.begin(), relative.end()), 2) << entry.path();
      // The count alone is not enough: a file placed directly in .velto would read "../x.txt",
      // which also has two parts.
      EXPECT_NE(*relative.begin(), "..") << entry.path();
    } else {
      // The only folders: home, .velto, vault and the item folders inside it.
      const bool allowed = entry.path() == home || entry.path() == home / ".velto" || entry.path() == vault ||
                           entry.path().parent_path() == vault;
      EXPECT_TRUE(allowed) << entry.path();
    }
  }
}

}  // namespace
