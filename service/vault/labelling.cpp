/*
 * Derives an item's tags and its single category from its kind, name and declared content type,
 * without reading the content. The file type gives a first tag and category; three word lists then
 * search the name, add tags and may replace the category. Credentials and secrets skip all of this
 * and get a fixed result. The tables are built on first use and stay unchanged afterwards.
 */
#include "vault/labelling.h"

#include <algorithm>
#include <set>

namespace velto::vault {

namespace {

// One tag with the words that earn it. The words must be lower case, because the name is lowered
// before the search.
struct Rule {
  const char* tag;
  std::vector<const char*> words;  // found anywhere in the lower-case name
};

// Words in a name that say what a document is about.
const std::vector<Rule>& financial_words() {
  static const std::vector<Rule> rules = {
      {"invoice", {"invoice", "bill"}},   {"receipt", {"receipt"}},      {"tax", {"tax", "gst", "itr", "vat"}},
      {"bank", {"bank", "statement"}},    {"salary", {"salary", "payslip", "payroll"}},
      {"budget", {"budget", "expense"}},
  };
  return rules;
}

const std::vector<Rule>& communication_words() {
  static const std::vector<Rule> rules = {{"email", {"email", "e-mail", "mail"}}, {"letter", {"letter"}},
                                          {"chat", {"chat", "transcript"}}};
  return rules;
}

const std::vector<Rule>& productivity_words() {
  static const std::vector<Rule> rules = {{"meeting", {"meeting", "minutes"}}, {"plan", {"plan", "roadmap"}},
                                          {"report", {"report"}},             {"todo", {"todo", "to-do"}},
                                          {"contract", {"contract", "agreement"}}};
  return rules;
}

// The file type tag and the category it suggests, by extension.
struct TypeRule {
  // Written in lower case and without the dot, to match what extension_of returns. Should an
  // extension appear in two rules, the earlier one wins.
  std::vector<const char*> extensions;
  const char* tag;
  const char* category;
};

const std::vector<TypeRule>& type_rules() {
  // Static because type_rule_for hands out pointers into this list, which must stay valid after
  // the call.
  static const std::vector<TypeRule> rules = {
      {{"pdf"}, "pdf", "productivity"},
      {{"doc", "docx", "odt", "rtf"}, "document", "productivity"},
      {{"xls", "xlsx", "ods", "csv", "tsv"}, "spreadsheet", "productivity"},
      {{"ppt", "pptx", "odp", "key"}, "presentation", "productivity"},
      {{"txt", "md", "markdown"}, "text", "productivity"},
      {{"png", "jpg", "jpeg", "gif", "webp", "bmp", "svg", "heic", "avif", "ico"}, "image", "media"},
      {{"mp4", "mov", "webm", "mkv", "m4v", "ogv", "avi"}, "video", "media"},
      {{"mp3", "wav", "ogg", "oga", "m4a", "aac", "flac"}, "audio", "media"},
      {{"eml", "msg", "mbox", "ics", "vcf"}, "message", "communication"},
      {{"zip", "tar", "gz", "tgz", "7z", "rar"}, "archive", "utility"},
      {{"json", "xml", "yaml", "yml", "log", "sql", "db", "sqlite", "js", "ts", "py", "cpp", "h", "sh"}, "data",
       "utility"},
      {{"ofx", "qfx", "qif"}, "bank", "financial"},
  };
  return rules;
}

std::string lower(std::string text) {
  // The parameter is unsigned because std::tolower is undefined for negative values, which the
  // bytes of non-ASCII UTF-8 text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string extension_of(const std::string& name) {
  const auto dot = name.rfind('.');
  // A name without a dot, one whose only dot comes first (".profile") and one ending in a dot
  // ("notes.") have no extension. Only the last part counts: "backup.tar.gz" gives "gz".
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
  return lower(name.substr(dot + 1));
}

// Adds the tags of every rule with a word in `name`; true when any matched.
bool apply_words(const std::vector<Rule>& rules, const std::string& name, std::set<std::string>& tags) {
  bool matched = false;
  for (const Rule& rule : rules)
    for (const char* word : rule.words)
      if (name.find(word) != std::string::npos) {
        tags.insert(rule.tag);
        matched = true;
        // One word is enough for a rule, but the remaining rules are still tried, so a name can
        // collect several tags. Words also match inside longer ones: "billing" contains "bill" and
        // earns "invoice".
        break;
      }
  return matched;
}

// A known extension outranks the content type: "song.mp3" declared as text/plain is still audio.
// The result is null when neither is recognised.
const TypeRule* type_rule_for(const std::string& extension, const std::string& content_type) {
  for (const TypeRule& rule : type_rules())
    for (const char* ext : rule.extensions)
      if (extension == ext) return &rule;
  // No known extension: the broad content type still tells media apart.
  static const TypeRule image{{}, "image", "media"}, video{{}, "video", "media"}, audio{{}, "audio", "media"},
      text{{}, "text", "productivity"};
  // Media types are case-insensitive, hence the lowering. Testing only the prefix lets parameters
  // through, so "text/plain; charset=utf-8" counts as text.
  const std::string type = lower(content_type);
  if (type.starts_with("image/")) return &image;
  if (type.starts_with("video/")) return &video;
  if (type.starts_with("audio/")) return &audio;
  if (type.starts_with("text/")) return &text;
  return nullptr;
}

}  // namespace

Labels label_item(const std::string& kind, const std::string& name, const std::string& content_type) {
  std::set<std::string> tags;
  // Returns before the name is searched, so no word from a secret's name ends up in its tags.
  if (kind == "credential" || kind == "secret") return Labels{{kind}, "integrations"};
  const std::string lower_name = lower(name);
  const TypeRule* type = type_rule_for(extension_of(name), content_type);
  if (type) tags.insert(type->tag);
  if (kind == "note") tags.insert("note");

  // The fallback applies only when no type rule was found: a note then starts as productivity,
  // anything else as general.
  std::string category = type ? type->category : (kind == "note" ? "productivity" : "general");
  // The name's subject outranks the file type: "tax-2025.pdf" is financial, not productivity.
  const bool productive = apply_words(productivity_words(), lower_name, tags);
  // Each list runs whatever the others found, because its tags are kept even when its category
  // loses.
  const bool communicative = apply_words(communication_words(), lower_name, tags);
  const bool financial = apply_words(financial_words(), lower_name, tags);
  // Financial beats communication, which beats productivity. "email-invoice.pdf" starts as
  // productivity from its extension, matches "email" and "invoice", and ends as financial with the
  // tags email, invoice and pdf.
  if (financial) category = "financial";
  else if (communicative) category = "communication";
  else if (productive) category = "productivity";
  // Coming from a set, the tags are free of duplicates and sorted, so the same input gives the
  // same list.
  return Labels{{tags.begin(), tags.end()}, category};
}

}  // namespace velto::vault
