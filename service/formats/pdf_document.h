#pragma once
// A PDF of text pages: A4, Helvetica, one line of text after another from the top of each
// page. Written by hand (objects, the cross-reference table with each object's byte offset,
// the trailer), so any PDF reader opens it. Text outside printable ASCII shows as "?": the
// standard font has no encoding beyond it that every reader agrees on.

#include <string>
#include <vector>

namespace velto::formats {

struct PdfPage {
  std::string heading;
  std::vector<std::string> lines;
};

std::string pdf_of(const std::vector<PdfPage>& pages);

}  // namespace velto::formats
