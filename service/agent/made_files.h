#pragma once
// The files of each kind the agent can make and save to the user's Vault, all about one
// small household budget: a CSV, a spreadsheet with a second, empty sheet for notes, a
// document with a chart picture, a PDF of several pages, a SQLite database and the chart.

#include <string>

namespace velto::agent {

struct FileToMake {
  const char* name;
  const char* content_type;
  const char* what;  // how the plan and the reply call it: "spreadsheet", "chart", …
  std::string (*make)();
};

// The file the message asks for ("make a spreadsheet", "make a pdf", … as whole words), if any.
const FileToMake* file_asked(const std::string& text);

}  // namespace velto::agent
