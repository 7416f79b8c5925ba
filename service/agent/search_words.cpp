#include "agent/search_words.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace velto::agent {

namespace {

// Words that say how something is asked for, not what: the asking, the owner, the place
// searched, and the little words that join them.
const std::set<std::string>& filler() {
  static const std::set<std::string> words = {
      "a", "about", "all", "an", "and", "any", "anything", "are", "at", "by", "can", "could", "did", "do",
      "document", "documents", "does", "file", "files", "find", "for", "from", "get", "give", "have", "i",
      "in", "is", "it", "item", "items", "look", "looking", "me", "mention", "mentions", "my", "note", "notes",
      "of", "on", "or", "our", "please", "read", "regarding", "say", "said", "saved", "says", "search",
      "show", "something", "tell", "that", "the", "there", "this", "to", "vault", "was", "we", "were",
      "what", "which", "with", "you", "your"};
  return words;
}

// Letters, digits and anything beyond ASCII (the bytes of other scripts' letters) make up words;
// everything else of ASCII separates them.
bool in_word(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || std::isalnum(byte);
}

}  // namespace

std::string folded(const std::string& text) {
  gchar* folded_text = g_utf8_casefold(text.data(), static_cast<gssize>(text.size()));
  std::string out(folded_text);
  g_free(folded_text);
  return out;
}

std::vector<std::string> words_that_matter(const std::string& request) {
  std::vector<std::string> words;
  std::set<std::string> seen;
  for (auto at = request.begin(); at != request.end();) {
    at = std::find_if(at, request.end(), in_word);
    const auto end = std::find_if_not(at, request.end(), in_word);
    const std::string word(at, end);
    at = end;
    // A lone ASCII letter or digit is what is left of "ferry's" or "pier 3": too short to tell
    // one note from another.
    if (word.size() < 2) continue;
    const std::string key = folded(word);
    if (filler().contains(key) || !seen.insert(key).second) continue;
    words.push_back(word);
  }
  return words;
}

}  // namespace velto::agent
