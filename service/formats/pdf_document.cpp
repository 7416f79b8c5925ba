/*
 * Writes a PDF in one pass: the object bodies are gathered first, then appended while their byte
 * offsets are noted for the cross-reference table. An object's number is its position in the list
 * plus 1, so the order of the pushes and the numbers written in references must agree.
 */
#include "formats/pdf_document.h"

#include <cstdio>

namespace velto::formats {

namespace {

// A PDF string literal: parentheses and backslashes escaped, anything unprintable as "?".
std::string literal(const std::string& text) {
  std::string out = "(";
  for (unsigned char c : text) {
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
  }
  return out + ")";
}

std::string page_content(const PdfPage& page) {
  // Positions count up from the bottom left: 770 on a page 842 high is 72 points below the top.
  // The first line sits at 738 and each later one 16 lower. Nothing wraps or moves to another
  // page.
  std::string content = "BT\n/F1 20 Tf\n72 770 Td\n" + literal(page.heading) + " Tj\n/F1 12 Tf\n0 -32 Td\n16 TL\n";
  for (const std::string& line : page.lines) content += literal(line) + " Tj T*\n";
  return content + "ET\n";
}

}  // namespace

std::string pdf_of(const std::vector<PdfPage>& pages) {
  // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content stream per page.
  std::vector<std::string> objects;
  std::string kids;
  // Page i is object 4 + 2i and its content 5 + 2i, so the second page is 6 with content 7.
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string content = page_content(pages[i]);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " +
                      std::to_string(5 + 2 * i) + " 0 R >>");
    // Length counts the content's bytes, including its last line break.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }

  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";  // the second line marks the file as binary
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref_at = pdf.size();
  // One more than the objects, for the free entry 0 that heads the table.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[24];
  for (std::size_t offset : offsets) {
    // Each entry must be exactly 20 bytes, hence the space before the line break.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref_at) + "\n%%EOF\n";
  return pdf;
}

}  // namespace velto::formats
