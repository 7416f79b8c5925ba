/*
 * Unpacks a zip held in memory into a checked workflow. A first pass over the zip's directory
 * refuses bad names, links, encrypted entries and excess sizes, and notes where each accepted file
 * sits. Only then are the manifest and instructions read, completed with the importer's time zone
 * and passed to the same checks as a request body. Page files are read last and placed under the
 * workflow's ui. A refusal is thrown, and the caller does the storing.
 */
#include "workflows/workflow_pack.h"

#include <sys/stat.h>
#include <zip.h>

#include <map>
#include <memory>

#include "http/json_text.h"
#include "workflows/input_error.h"
#include "workflows/workflow_input.h"

namespace velto::workflows {

namespace {

// zip_discard closes the archive without writing changes and also frees the source it took over,
// so every way out, exceptions included, releases both.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Compares whole path parts, so "pages/../x" is refused for its middle part while "a..b" passes.
// Refusing empty names also lets the caller look at the last character.
bool climbs_out(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
    return true;
  // The loop runs up to and including the name's length so that the last part is tested too; after
  // it, start is one past the length and the loop ends.
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    if (part == ".." || part == ".") return true;
    start = end + 1;
  }
  return false;
}

// Accepts "pages/index.html", but not "pages/a/b.html", as folders below pages are not allowed.
// The ending is matched exactly, so ".HTML" is refused.
bool is_page_name(const std::string& name) {
  if (name.rfind("pages/", 0) != 0) return false;
  const std::string file = name.substr(6);
  if (file.empty() || file.find('/') != std::string::npos) return false;
  for (const char* ext : {".html", ".js", ".css", ".json", ".md"}) {
    const std::string e = ext;
    // The strict comparison asks for something before the ending: "pages/.html" is not a page
    // name.
    if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

// The cap is on inflated bytes. At most one buffer beyond it is held before the entry is refused.
std::string read_entry(zip_t* archive, zip_uint64_t index, const std::string& name, std::size_t cap) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!file) throw invalid_input("The pack's file " + name + " could not be read.");
  std::string out;
  char buffer[16384];
  for (zip_int64_t n; (n = zip_fread(file.get(), buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
    // Sizes in the directory can lie: the bytes are counted as they inflate.
    if (out.size() > cap) throw invalid_input("The pack's file " + name + " is larger than it says.");
  }
  return out;
}

}  // namespace

Workflow workflow_from_pack(std::string_view zip_bytes, const std::string& time_zone, const PackLimits& limits) {
  if (zip_bytes.empty()) throw invalid_input("The pack is empty. Choose a workflow pack (.zip).");
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the bytes: they stay the caller's and must live as long as the
  // archive, which reads from them without a copy.
  zip_source_t* source = zip_source_buffer_create(zip_bytes.data(), zip_bytes.size(), 0, &error);
  // ZIP_CHECKCONS adds stricter consistency checks, so a damaged zip is refused here as well as a
  // file of another kind.
  std::unique_ptr<zip_t, ZipCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr);
  if (!archive) {
    // The archive takes over the source only when it opens; after a failure the source is still
    // ours to free.
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    throw invalid_input("This file is not a zip archive. Choose a workflow pack (.zip).");
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // The sign is tested first, since a negative count would turn into a huge number in the cast.
  if (count < 0 || static_cast<std::size_t>(count) > limits.max_entries)
    throw invalid_input("The pack has more than " + std::to_string(limits.max_entries) + " files.");

  // Everything is checked before anything is read.
  std::map<std::string, zip_uint64_t> files;
  std::size_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
      throw invalid_input("The pack's file list could not be read.");
    const std::string name = stat.name;
    if (climbs_out(name)) throw invalid_input("The pack's file \"" + name + "\" points outside the pack.");
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // For entries made on Unix the file mode sits in the upper 16 bits of the attributes: a link
    // with mode 0120777 shows up as 0xA1FF after the shift. Other systems give those bits no such
    // meaning, hence the test of the system first.
    if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX &&
        S_ISLNK(attributes >> 16))
      throw invalid_input("The pack's file \"" + name + "\" is a link; packs hold plain files only.");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
      throw invalid_input("The pack's file \"" + name + "\" is encrypted.");
    // Folders have passed the name, link and encryption checks by now, and hold no content to
    // measure or keep.
    if (name.back() == '/') continue;  // a folder
    if (stat.size > limits.max_entry_bytes)
      throw invalid_input("The pack's file \"" + name + "\" is over the limit of " +
                          std::to_string(limits.max_entry_bytes / 1024) + " KiB.");
    // Each size has already been held to the entry limit, so the running total grows in small
    // steps and is tested after every one.
    total += static_cast<std::size_t>(stat.size);
    if (total > limits.max_total_bytes)
      throw invalid_input("The pack unpacks to more than " + std::to_string(limits.max_total_bytes / (1024 * 1024)) + " MiB.");
    if (name != "manifest.json" && name != "instructions.md" && !is_page_name(name))
      throw invalid_input("The pack's file \"" + name + "\" does not belong in a workflow pack.");
    // Keeps the index for the later reads; if a name comes twice, the later entry takes its place.
    files[name] = i;
  }
  if (!files.count("manifest.json")) throw invalid_input("The pack has no manifest.json.");

  nlohmann::json manifest =
      http::parse_json_text(read_entry(archive.get(), files["manifest.json"], "manifest.json", limits.max_entry_bytes));
  if (manifest.is_discarded()) throw invalid_input("The pack's manifest.json is not valid JSON.");
  if (!manifest.is_object()) throw invalid_input("The pack's manifest.json must be a JSON object.");
  // A missing version is null and is refused, and so is the text "1": only a number equal to 1
  // passes.
  if (manifest.value("version", nlohmann::json()) != 1) throw invalid_input("The pack's manifest.json must say version 1.");
  if (!manifest.contains("instructions")) {
    if (!files.count("instructions.md")) throw invalid_input("The pack has no instructions.md and its manifest no instructions.");
    // Put into the manifest so that the text gets the same trimming and length check as
    // instructions written there. Instructions in the manifest win over the file.
    manifest["instructions"] = read_entry(archive.get(), files["instructions.md"], "instructions.md", limits.max_entry_bytes);
  }
  // Cron triggers without a zone run in the importer's.
  if (manifest.contains("triggers") && manifest["triggers"].is_array())
    for (auto& trigger : manifest["triggers"])
      if (trigger.is_object() && trigger.value("trigger_type", "") == "cron" && trigger.contains("config") &&
          trigger["config"].is_object() && !trigger["config"].contains("timezone"))
        trigger["config"]["timezone"] = time_zone.empty() ? "UTC" : time_zone;
  // Has to come after the zone is filled in, as this is where the triggers are checked and copied.
  Workflow workflow = workflow_from_body(manifest);
  nlohmann::json pages = nlohmann::json::object();
  // Pages are stored under their bare names: substr(6) turns "pages/index.html" into "index.html".
  for (const auto& [name, index] : files)
    if (is_page_name(name)) pages[name.substr(6)] = read_entry(archive.get(), index, name, limits.max_entry_bytes);
  if (manifest.contains("ui") && !manifest["ui"].is_null()) {
    if (!manifest["ui"].is_object()) throw invalid_input("The pack's ui must be an object.");
    workflow.ui = manifest["ui"];
  }
  // workflow_from_body does not read ui, so a pack with pages but no ui gets one here, labelled
  // like the workflow. Pages found in the zip replace a `pages` value the manifest's ui may hold.
  if (!pages.empty()) {
    if (workflow.ui.is_null()) workflow.ui = {{"label", workflow.label}, {"icon", nullptr}};
    workflow.ui["pages"] = pages;
  }
  return workflow;
}

}  // namespace velto::workflows
