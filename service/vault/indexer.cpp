/*
 * Checks on a timer whether stored files can be read as what they claim to be. Each tick first
 * settles the jobs marked processing, by looking at the start of each payload, then marks waiting
 * jobs as processing for the next tick. A job ends as done, or as failed with a sentence saying
 * why. The only state kept between ticks is the job status, so work is picked up from there.
 */
#include "vault/indexer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace velto::vault {

namespace {

// Applies to each of the two queries in a tick: up to 20 jobs are finished and up to 20 more
// started.
constexpr int kJobsPerTick = 20;
constexpr std::size_t kSniffBytes = 64 * 1024;

struct Signature {
  std::vector<const char*> extensions;
  const char* content_type;
  std::string magic;
  const char* label;
};

// Formats whose first bytes say what they are; a file that claims one of them and does
// not start with its signature is damaged or mislabelled.
const std::vector<Signature>& signatures() {
  static const std::vector<Signature> list = {
      {{"pdf"}, "application/pdf", "%PDF-", "PDF"},
      {{"png"}, "image/png", "\x89PNG\r\n\x1a\n", "PNG image"},
      {{"jpg", "jpeg"}, "image/jpeg", "\xff\xd8\xff", "JPEG image"},
      {{"gif"}, "image/gif", "GIF8", "GIF image"},
      {{"zip", "docx", "xlsx", "pptx", "odt", "ods"}, "application/zip", std::string("PK\x03\x04", 4), "archive"},
  };
  return list;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Only the last dot counts: "a.tar.GZ" gives "gz", and a name without a dot gives empty text.
std::string extension_of(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : lower(name.substr(dot + 1));
}

// Valid UTF-8, allowing a character cut off at the end of the sniffed prefix.
bool looks_like_utf8(const std::string& bytes, bool truncated) {
  // On failure, end points at the first byte that is not valid. If a three-byte character starts
  // at 65534 of a 65536-byte prefix, 2 bytes remain, which is under 4, so it passes as cut off. A
  // bad byte further back leaves more and fails.
  const gchar* end = nullptr;
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &end)) return true;
  return truncated && bytes.size() - static_cast<std::size_t>(end - bytes.data()) < 4;
}

}  // namespace

bool claims_text(const VaultItem& item) {
  if (item.kind == "note") return true;
  static const char* kTextExtensions[] = {"txt", "md", "csv", "tsv", "json", "log"};
  const std::string extension = extension_of(item.name);
  for (const char* ext : kTextExtensions)
    if (extension == ext) return true;
  return lower(item.content_type).starts_with("text/");
}

std::optional<std::string> unreadable_reason(const VaultItem& item, const ItemPayloads& payloads) {
  std::ifstream in(payloads.path_of(item.id), std::ios::binary);
  if (!in) return "Could not read this file.";
  std::string head(kSniffBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer leaves padding zeros behind, which would hide an empty file and
  // fail the UTF-8 check, so the size is cut to what was read.
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (head.empty()) return "This file is empty.";
  const std::string extension = extension_of(item.name);
  const std::string type = lower(item.content_type);
  for (const Signature& signature : signatures()) {
    // Either the extension or the content type makes the claim, so a docx file is checked as an
    // archive whatever type was sent with it.
    const bool claimed = std::find_if(signature.extensions.begin(), signature.extensions.end(), [&](const char* ext) {
                           return extension == ext;
                         }) != signature.extensions.end() ||
                         type == signature.content_type;
    if (claimed && !head.starts_with(signature.magic))
      return std::string("This file is not a readable ") + signature.label + ".";
  }
  if (claims_text(item) && !looks_like_utf8(head, head.size() == kSniffBytes))
    return "This file is not readable text.";
  return std::nullopt;
}

Indexer::Indexer(ContextJobs& jobs, ItemStore& items, const ItemPayloads& payloads, int interval_ms)
    : jobs_(jobs), items_(items), payloads_(payloads) {
  // The callback holds a raw pointer to this object, which is why the destructor removes the
  // timer. The first step runs one interval after construction.
  timer_ = g_timeout_add(static_cast<guint>(interval_ms), [](gpointer self) -> gboolean {
    static_cast<Indexer*>(self)->step();
    return G_SOURCE_CONTINUE;
  }, this);
}

Indexer::~Indexer() {
  if (timer_) g_source_remove(timer_);
}

// Exceptions stop here because they must not pass through GLib's C code. The rest of that tick is
// skipped, and jobs not yet updated keep their status for a later one.
void Indexer::step() {
  try {
    // Finish what the last tick started before starting more, so every job is seen
    // "processing" for at least one tick.
    for (const ContextJob& job : jobs_.with_status("processing", kJobsPerTick)) {
      auto item = items_.find_any(job.item_id);
      if (!item) continue;  // deleted meanwhile; its job went with it
      auto reason = unreadable_reason(*item, payloads_);
      jobs_.set_status(job.id, reason ? "failed" : "done", reason);
    }
    for (const ContextJob& job : jobs_.with_status("pending", kJobsPerTick)) jobs_.set_status(job.id, "processing", std::nullopt);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "indexer: %s\n", error.what());
  }
}

}  // namespace velto::vault
