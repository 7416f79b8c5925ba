#pragma once
// The words of a request that say what to look for. People ask "find my notes about the
// ferry" or "what do my files say about the quay?": the verb, "my notes" and "about the" would
// match nearly every note or none at all, so only the other words are searched for.

#include <string>
#include <vector>

namespace velto::agent {

// The words left once filler is dropped, as written, in order, each once (any case).
std::vector<std::string> words_that_matter(const std::string& request);

// `text` case-folded, so that a folded word is found in it whatever the case of either.
std::string folded(const std::string& text);

}  // namespace velto::agent
