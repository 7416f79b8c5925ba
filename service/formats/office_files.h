#pragma once
// The two office formats the agent writes, each a zip of XML parts with only what a reader
// needs: an XLSX workbook of sheets (text in the shared strings, one plain cell style) and
// a DOCX document of a heading, paragraphs and one PNG picture.

#include <string>
#include <vector>

namespace velto::formats {

struct SheetCell {
  std::string text;
  bool is_number = false;  // written as a number when true, else as text
};

struct Sheet {
  std::string name;  // at most 31 characters, none of []:*?/\ (what spreadsheet programs accept)
  std::vector<std::vector<SheetCell>> rows;
};

std::string xlsx_of(const std::vector<Sheet>& sheets);

struct DocxPicture {
  std::string png;
  int width_px;
  int height_px;
  std::string description;
};

std::string docx_of(const std::string& heading, const std::vector<std::string>& paragraphs, const DocxPicture& picture);

}  // namespace velto::formats
