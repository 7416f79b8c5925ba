/*
 * Extracts the text of inline scripts with a small hand-written scanner instead of a full HTML
 * parser. The page's newlines are normalised first, then the scan jumps from one '<' to the next,
 * skips comments, reads each script start tag and takes everything up to the matching end tag.
 * Tags with a src attribute are still read to their end, but their text is not returned.
 */
#include "inline_scripts.h"

#include <cctype>

namespace velto::assets {
namespace {

std::string normalise_newlines(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '\r') {
      out.push_back('\n');
      // Skips the LF of a CR LF pair, so that the pair yields one newline and not two.
      if (i + 1 < html.size() && html[i + 1] == '\n') ++i;
    } else {
      out.push_back(html[i]);
    }
  }
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_with_ci(std::string_view text, std::size_t at, std::string_view word) {
  // `at` must not exceed the text's size, or the unsigned subtraction would wrap and let the loop
  // read past the end.
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(text[at + i]) != word[i]) return false;
  return true;
}

// "<script" or "</script" counts only when the tag name ends there.
bool tag_at(std::string_view text, std::size_t at, std::string_view opener) {
  if (!starts_with_ci(text, at, opener)) return false;
  const std::size_t after = at + opener.size();
  return after == text.size() || is_space(text[after]) || text[after] == '/' || text[after] == '>';
}

struct Tag {
  std::size_t end;  // one past '>' (or the text's end when unterminated)
  bool has_src;
};

// Reads the attributes of a start tag whose name ends at `at`.
Tag read_start_tag(std::string_view text, std::size_t at) {
  bool has_src = false;
  std::size_t i = at;
  while (i < text.size()) {
    while (i < text.size() && (is_space(text[i]) || text[i] == '/')) ++i;
    if (i >= text.size()) break;
    if (text[i] == '>') return {i + 1, has_src};
    // A stray '=' gives an empty name here and is consumed below as the value's sign, so the outer
    // loop still advances.
    const std::size_t name_start = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=') ++i;
    const std::string_view name = text.substr(name_start, i - name_start);
    // The length check makes the match exact: "data-src" and "srcset" do not count, while "SRC"
    // does.
    if (name.size() == 3 && starts_with_ci(name, 0, "src")) has_src = true;
    while (i < text.size() && is_space(text[i])) ++i;
    if (i < text.size() && text[i] == '=') {
      ++i;
      while (i < text.size() && is_space(text[i])) ++i;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i];
        const std::size_t close = text.find(quote, i + 1);
        // Jumping past the closing quote keeps a '>' inside the value from ending the tag. Without
        // a closing quote the rest of the text belongs to the value.
        i = close == std::string_view::npos ? text.size() : close + 1;
      } else {
        while (i < text.size() && !is_space(text[i]) && text[i] != '>') ++i;
      }
    }
  }
  return {text.size(), has_src};
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view raw) {
  const std::string html = normalise_newlines(raw);
  const std::string_view text = html;
  std::vector<std::string> scripts;
  std::size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    if (text.compare(i, 4, "<!--") == 0) {  // a commented-out script never runs
      const std::size_t close = text.find("-->", i + 4);
      if (close == std::string_view::npos) break;
      i = close + 3;
      continue;
    }
    if (!tag_at(text, i, "<script")) {
      ++i;
      continue;
    }
    // 7 is the length of "<script", so reading starts right after the tag name.
    const Tag tag = read_start_tag(text, i + 7);
    std::size_t close = tag.end;
    while (close < text.size() && !tag_at(text, close, "</script")) close = text.find('<', close + 1);
    // When no end tag is found, `close` is npos; clamping it makes the script run to the end of
    // the text.
    if (close > text.size()) close = text.size();
    if (!tag.has_src) scripts.emplace_back(text.substr(tag.end, close - tag.end));
    // Resuming at the end tag means that markup inside the script's text is never scanned as tags.
    i = close;
  }
  return scripts;
}

}  // namespace velto::assets
