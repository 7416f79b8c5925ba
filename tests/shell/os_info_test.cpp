// Turning what the system says into the OS information the interface reads.
#include <gtest/gtest.h>

#include "os_info.h"

namespace velto {
namespace {

// The encoding and modifier are dropped and `_` becomes `-`, so `pt_BR.utf8@latin` gives `pt-BR`.
// `C`, `POSIX` and empty text name no language and give no tag.
TEST(OsInfo, LocaleTagFromPosixLocale) {
  struct Case {
    const char* posix;
    std::optional<std::string> tag;
  };
  for (const Case& c : {Case{"en_US.UTF-8", "en-US"}, Case{"de_DE@euro", "de-DE"}, Case{"fr", "fr"},
                        Case{"pt_BR.utf8@latin", "pt-BR"}, Case{"C", std::nullopt}, Case{"C.UTF-8", std::nullopt},
                        Case{"POSIX", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(locale_tag(c.posix), c.tag) << c.posix;
  }
}

// The value may be in double quotes, single quotes or none. Only VERSION_ID counts, not VERSION,
// and a system without it gives empty text.
TEST(OsInfo, VersionFromOsRelease) {
  EXPECT_EQ(os_release_version("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                               "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n"),
            "12");
  EXPECT_EQ(os_release_version("NAME=Fedora\nVERSION_ID=40\n"), "40");
  EXPECT_EQ(os_release_version("ID=ubuntu\nVERSION_ID='24.04'\n"), "24.04");
  EXPECT_EQ(os_release_version("NAME=Arch Linux\nBUILD_ID=rolling\n"), "");
}

// An unknown locale must appear as null, not be left out. Comparing parsed JSON ignores field
// order.
TEST(OsInfo, JsonUsesTheInterfaceFieldNames) {
  OsInfo info{"linux", "unix", "linux", "12", "x86_64", std::nullopt, ""};
  EXPECT_EQ(info.to_json(), nlohmann::json::parse(R"({"platform":"linux","family":"unix","osType":"linux",
      "version":"12","arch":"x86_64","locale":null,"exeExtension":""})"));
}

}  // namespace
}  // namespace velto
