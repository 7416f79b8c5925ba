/*
 * Builds XLSX and DOCX files as strings of XML and packs them with zip_of. Each package has a
 * content types part, a root relationship to its main part, and a second relationships part that
 * links the main part to the rest. The ids and part names are repeated across these parts, so a
 * change to one must be made in all of them. For a workbook the sheets are written first, because
 * writing them fills the SharedStrings table that becomes a part of its own. A document is one
 * body string: heading, paragraphs, then the picture.
 */
#include "formats/office_files.h"

#include <map>

#include "formats/zip_archive.h"

namespace velto::formats {

namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
// Serves twice: as the namespace behind the r: prefix and as the start of every relationship type
// built by relationship().
constexpr const char* kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kSpreadsheet = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Works character by character, so the & of an entity it has just written is never escaped again.
// The double quote is included because results also go inside double-quoted attributes, such as
// sheet names. Other bytes, UTF-8 included, pass through unchanged.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// "A", "B", … "Z", "AA", …: the column part of a cell reference.
std::string column_name(std::size_t index) {
  // Base 26 without a zero digit, which is why 1 is taken off before each division. Index 27
  // becomes 28: 27 % 26 gives B, 27 / 26 leaves 1, which gives A in front, so "AB". Index 25 is
  // "Z" and 26 is "AA".
  std::string name;
  for (++index; index > 0; index = (index - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (index - 1) % 26));
  return name;
}

// Only the target is a path, read relative to the folder of the part that owns the relationships.
// None of the arguments is escaped, so they must already be fit for an attribute.
std::string relationship(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kOfficeRelationships + "/" + type + "\" Target=\"" + target +
         "\"/>";
}

std::string relationships(const std::string& inner) {
  return std::string(kXmlHead) + "<Relationships xmlns=\"" + kRelationships + "\">" + inner + "</Relationships>";
}

// Text cells point into the workbook's one table of shared strings, which every reader
// understands (inline strings are not read by all of them).
struct SharedStrings {
  std::size_t index_of(const std::string& text) {
    // The candidate index is the current length of in_order, so a new text gets the next position
    // and a repeated one returns its first. Both containers must grow together, or cells would
    // point at the wrong text.
    const auto [at, added] = indexes.try_emplace(text, in_order.size());
    if (added) in_order.push_back(text);
    return at->second;
  }
  std::string xml() const {
    std::string items;
    // The items must follow in_order, since a cell refers to a string by its position here.
    // Without xml:space="preserve" a reader may drop leading and trailing spaces.
    for (const std::string& text : in_order) items += "<si><t xml:space=\"preserve\">" + escaped(text) + "</t></si>";
    return std::string(kXmlHead) + "<sst xmlns=\"" + kSpreadsheet + "\" count=\"" + std::to_string(in_order.size()) +
           "\" uniqueCount=\"" + std::to_string(in_order.size()) + "\">" + items + "</sst>";
  }
  std::map<std::string, std::size_t> indexes;
  std::vector<std::string> in_order;
};

// Adds this sheet's texts to strings as it goes, so every sheet must be written before
// strings.xml() is called.
std::string worksheet_xml(const Sheet& sheet, SharedStrings& strings) {
  std::string rows;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    // Rows count from 1 in a reference while the loops count from 0: r = 0, c = 2 is cell "C1".
    const std::string row_number = std::to_string(r + 1);
    rows += "<row r=\"" + row_number + "\">";
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const SheetCell& cell = sheet.rows[r][c];
      const std::string ref = column_name(c) + row_number;
      // A number cell carries its text as the value, unchecked, so the caller must supply it in a
      // form XML spreadsheets read as a number. With t="s" the value is instead an index into the
      // shared strings.
      rows += cell.is_number ? "<c r=\"" + ref + "\"><v>" + escaped(cell.text) + "</v></c>"
                             : "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(strings.index_of(cell.text)) +
                                   "</v></c>";
    }
    rows += "</row>";
  }
  return std::string(kXmlHead) + "<worksheet xmlns=\"" + kSpreadsheet + "\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

// One font, the two fills every workbook has, one border and the "Normal" cell style.
std::string workbook_styles() {
  // Each count must equal the number of elements that follow it, and the ids are positions in
  // those lists. Cells are written without a style attribute, so they take the single cellXfs
  // entry at position 0.
  return std::string(kXmlHead) + "<styleSheet xmlns=\"" + kSpreadsheet +
         "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

std::string paragraph(const std::string& text, const char* style = nullptr) {
  // Without a style the paragraph gets no properties element at all.
  const std::string properties = style ? std::string("<w:pPr><w:pStyle w:val=\"") + style + "\"/></w:pPr>" : "";
  return "<w:p>" + properties + "<w:r><w:t xml:space=\"preserve\">" + escaped(text) + "</w:t></w:r></w:p>";
}

// An inline picture, sized in EMU (914400 to the inch, 9525 to a pixel at 96 dpi).
std::string picture_paragraph(const DocxPicture& picture) {
  // Widened before multiplying: an int would overflow from 225458 pixels on. A width of 96 pixels
  // gives 914400, one inch.
  const std::string cx = std::to_string(static_cast<long long>(picture.width_px) * 9525);
  const std::string cy = std::to_string(static_cast<long long>(picture.height_px) * 9525);
  const std::string description = escaped(picture.description);
  // The size appears twice, as the space kept in the line and as the extent of the shape, and both
  // must agree. The fixed ids suffice because docx_of places one picture, and rIdImage1 must match
  // the relationship declared there.
  return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"1\" name=\"" +
         description + "\" descr=\"" + description +
         "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"image1.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
         "<pic:blipFill><a:blip r:embed=\"rIdImage1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
         "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
         cx + "\" cy=\"" + cy +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
         "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

}  // namespace

std::string xlsx_of(const std::vector<Sheet>& sheets) {
  SharedStrings strings;
  std::string overrides;
  std::string sheet_list;
  std::string book_relationships;
  std::vector<ZipEntry> parts;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    // This one number, counted from 1, ties together the sheet's file name, content type, sheetId
    // and relationship id.
    const std::string n = std::to_string(i + 1);
    overrides += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    sheet_list += "<sheet name=\"" + escaped(sheets[i].name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    book_relationships += relationship("rId" + n, "worksheet", "worksheets/sheet" + n + ".xml");
    parts.push_back({"xl/worksheets/sheet" + n + ".xml", worksheet_xml(sheets[i], strings)});
  }
  // These ids are words, so they cannot clash with the numbered rId1, rId2 of the sheets.
  book_relationships += relationship("rIdStrings", "sharedStrings", "sharedStrings.xml") +
                        relationship("rIdStyles", "styles", "styles.xml");
  // Done after the loop because strings.xml() and the collected lists are complete only then.
  // Inserting at the front puts [Content_Types].xml first in the archive and the sheets last.
  parts.insert(parts.begin(),
               {
                   {"[Content_Types].xml",
                    std::string(kXmlHead) +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" "
                        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/sharedStrings.xml\" "
                        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" "
                        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>" +
                        overrides + "</Types>"},
                   {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
                   {"xl/workbook.xml", std::string(kXmlHead) + "<workbook xmlns=\"" + kSpreadsheet + "\" xmlns:r=\"" +
                                           kOfficeRelationships + "\"><sheets>" + sheet_list + "</sheets></workbook>"},
                   {"xl/_rels/workbook.xml.rels", relationships(book_relationships)},
                   {"xl/sharedStrings.xml", strings.xml()},
                   {"xl/styles.xml", workbook_styles()},
               });
  return zip_of(parts);
}

std::string docx_of(const std::string& heading, const std::vector<std::string>& paragraphs, const DocxPicture& picture) {
  // The style name must equal the styleId defined in styles below.
  std::string body = paragraph(heading, "Heading1");
  for (const std::string& text : paragraphs) body += paragraph(text);
  body += picture_paragraph(picture);
  // The root declares every prefix the paragraphs and the picture use; a missing one would make
  // the XML invalid.
  const std::string document =
      std::string(kXmlHead) +
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" xmlns:r=\"" +
      kOfficeRelationships +
      "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>" +
      body + "</w:body></w:document>";
  // Font size is in half-points, so 36 is 18 points; spacing is in twentieths of a point, so 120
  // is 6 points.
  const std::string styles =
      std::string(kXmlHead) +
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:pPr><w:spacing w:after=\"120\"/><w:outlineLvl w:val=\"0\"/></w:pPr>"
      "<w:rPr><w:b/><w:sz w:val=\"36\"/></w:rPr></w:style></w:styles>";
  // The png extension has its own default content type, which covers the image part. The picture's
  // bytes are stored as given, so they must already be a PNG.
  return zip_of({
      {"[Content_Types].xml",
       std::string(kXmlHead) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Override PartName=\"/word/document.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "</Types>"},
      {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "word/document.xml"))},
      {"word/document.xml", document},
      {"word/styles.xml", styles},
      {"word/_rels/document.xml.rels",
       relationships(relationship("rIdStyles", "styles", "styles.xml") +
                     relationship("rIdImage1", "image", "media/image1.png"))},
      {"word/media/image1.png", picture.png},
  });
}

}  // namespace velto::formats
