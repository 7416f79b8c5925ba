#pragma once
// The files of each kind the agent can make and save to the user's Vault, all about one
// small household budget: a CSV, a spreadsheet with a second, empty sheet for notes, a
// document with a chart picture, a PDF of several pages, a SQLite database and the chart.

#include <optional>
#include <string>

namespace velto::agent {

struct FileToMake {
  const char* name;
  const char* content_type;
  const char* what;  // how the plan and the reply call it: "spreadsheet", "chart", …
  // The file's bytes; a revised budget has one more line, so a second revision differs.
  std::string (*make)(bool revised);
};

struct FileAsked {
  const FileToMake* file;
  bool revise;  // "update the csv": a new revision of the file made before, not a new file
};

// The file the message asks for ("make a spreadsheet", "update the pdf", … as whole words), if any.
std::optional<FileAsked> file_asked(const std::string& text);

}  // namespace velto::agent
