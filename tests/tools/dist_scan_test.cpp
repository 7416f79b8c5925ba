/*
 * Checks that scanning a folder that is not there throws a std::runtime_error whose text names
 * both the folder and the npm command that builds it.
 */
#include "dist_scan.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(DistScan, AMissingFolderSaysHowToMakeIt) {
  try {
    velto::assets::scan_dist("/nonexistent/web/dist");
    FAIL() << "a missing folder was accepted";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("/nonexistent/web/dist does not exist"), std::string::npos) << text;
    EXPECT_NE(text.find("npm run build:web"), std::string::npos) << text;
  }
}

}  // namespace
