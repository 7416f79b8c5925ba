// The scripted agent handing the user files: a report or a CSV export it makes (kept as a
// deliverable, downloaded through /api/agent/deliverables/download), a file of one of the
// kinds of made_files saved to the user's Vault, and links to items in the user's Vault
// (/api/agent/deliverables/vault-download). Both links carry a token that names the user and
// profile and stops working after the link lifetime.

#include "agent/made_files.h"
#include "agent/scripted_agent.h"

#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// The most items asked of the Vault search for one report or one CSV export.
constexpr int kItemsListed = 50;

// Quotes a field only when a comma, a quote or a line break would otherwise be read as CSV
// structure, and doubles the quotes inside it: `a "b", c` becomes `"a ""b"", c"`. Any other value,
// the empty one included, comes back unchanged.
std::string csv_field(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

// A table cell: a "|" would end the cell, a line break the row.
std::string table_cell(const std::string& value) {
  std::string out;
  for (char c : value) {
    // The backslash keeps the bar as text, so `a|b` becomes `a\|b` and stays one cell. Each line
    // break character turns into its own space, so a CR LF pair leaves two.
    if (c == '|') out += "\\|";
    else if (c == '\n' || c == '\r') out.push_back(' ');
    else out.push_back(c);
  }
  return out;
}

// Link text: brackets would end the label early.
std::string link_label(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The backslash is escaped too, or one already in the name would cancel the escape added
    // before a bracket: `a\]` becomes `a\\\]`, which reads back as the original name.
    if (c == '[' || c == ']' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string report_of(const std::vector<FoundItem>& items) {
  std::string report = "# Your notes and files\n\nMade by Velto on " + storage::iso8601(storage::now_ms()) + ".\n\n";
  // Returns before the table header is added, so an empty list gives a sentence rather than a
  // table with no rows.
  if (items.empty()) return report + "Nothing is saved yet. Ask me to remember something and it will show up here.\n";
  report += "| Name | Kind |\n|---|---|\n";
  for (const FoundItem& item : items) report += "| " + table_cell(item.name) + " | " + item.kind + " |\n";
  return report;
}

// Rows end in CR LF, the last one included. The header is written whatever the list holds, so with
// no items the file is just `name,kind`.
std::string csv_of(const std::vector<FoundItem>& items) {
  std::string csv = "name,kind\r\n";
  for (const FoundItem& item : items) csv += csv_field(item.name) + "," + csv_field(item.kind) + "\r\n";
  return csv;
}

// Picks the largest unit that divides the lifetime exactly, so nothing is rounded: 3600 gives "an
// hour", 7200 "2 hours", 5400 "90 minutes" and 90 "90 seconds".
std::string lifetime_text(long long seconds) {
  if (seconds % 3600 == 0) {
    const long long hours = seconds / 3600;
    return hours == 1 ? "an hour" : std::to_string(hours) + " hours";
  }
  if (seconds % 60 == 0) return std::to_string(seconds / 60) + " minutes";
  return std::to_string(seconds) + " seconds";
}

}  // namespace

// Tries the kinds of file request in a fixed order and takes the first that matches, so a message
// that fits two of them is handled as the earlier one. `plan_text` is written only on a match;
// with nullopt it is left as the caller passed it.
std::optional<std::vector<Step>> ScriptedAgent::file_work(const AgentRequest& request, std::string& plan_text) {
  const std::string& text = request.text;
  if (after_keyword(text, {"make a report", "make me a report", "write a report"})) {
    plan_text = "1. Write a short report of your notes and files.\n2. Give you a link to download it.";
    return made_file_steps(request, false);
  }
  // Both words have to be found. Each is looked for in the whole message, so their order does not
  // matter.
  if (after_keyword(text, {"export"}) && after_keyword(text, {"csv"})) {
    plan_text = "1. Put your notes and files in a CSV table.\n2. Give you a link to download it.";
    return made_file_steps(request, true);
  }
  // `asked` lives only inside this branch, while the steps built from it run later;
  // saved_file_steps therefore copies out what its action needs.
  if (const std::optional<FileAsked> asked = file_asked(text)) {
    plan_text = std::string(asked->revise ? "1. Update the " : "1. Make the ") + asked->file->what +
                " and save it to your Vault.\n2. Link it here so you can open it.";
    return saved_file_steps(request, *asked);
  }
  // With nothing after the phrase there is no name to look up, so the message falls through to
  // nullopt instead of searching for an empty one.
  if (auto query = after_keyword(text, {"link to my file", "link to the file", "link to my", "link to"});
      query && !query->empty()) {
    plan_text = "1. Find **" + *query + "** in your Vault.\n2. Give you a link to download it.";
    return vault_link_steps(request, *query);
  }
  return std::nullopt;
}

// Gives the steps that replace the whole job in an incognito chat, or nullopt to carry on. The two
// methods that make a file call it first, before a call id is drawn or a tool call is shown.
// vault_link_steps does not, as it only links an item that is already stored.
std::optional<std::vector<Step>> ScriptedAgent::refused_in_incognito(const AgentRequest& request) {
  // A made file is kept (until it is downloaded, or in the Vault), and an incognito chat keeps nothing.
  if (!request.incognito) return std::nullopt;
  return reply_steps("An incognito chat keeps nothing, so I do not make files here. Ask me again in a regular chat.",
                     false);
}

// Returns two steps: the tool call event, and an action that does the work when its turn comes and
// hands back the steps that follow it, namely the tool result and the reply. The link can only be
// written there, because its URL exists once the file is published.
std::vector<Step> ScriptedAgent::made_file_steps(const AgentRequest& request, bool csv) {
  if (auto refusal = refused_in_incognito(request)) return std::move(*refusal);
  const std::string file_name = csv ? "notes-and-files.csv" : "report.md";
  // Drawn once and captured by the action, so that the tool result carries the same id as its tool
  // call.
  const std::string call_id = next_id("call");
  std::vector<Step> steps;
  steps.push_back(event({{"type", "tool_call"},
                         {"name", "execute_code"},
                         {"call_id", call_id},
                         {"args", {{"language", "python"}, {"output", file_name}}},
                         {"detail", "Writing " + file_name}}));
  // Copied out of the request because the action runs after this method has returned. The action
  // also holds `this`, so the agent must outlive its steps.
  const LinkOwner owner{request.user_id, request.profile_id};
  steps.push_back(action(
      [this, owner, csv, file_name, call_id]() {
        // Searched when the step runs, not when it is built, so the file shows the Vault as it is
        // at that moment.
        const auto items = tools_.data.search(vault::Owner{owner.user_id, owner.profile_id}, {}, kItemsListed);
        const std::string content = csv ? csv_of(items) : report_of(items);
        const std::string url =
            tools_.deliverables.publish(owner, file_name, csv ? "text/csv" : "text/markdown", content);
        std::vector<Step> next;
        next.push_back(event({{"type", "tool_result"},
                              {"name", "execute_code"},
                              {"call_id", call_id},
                              {"success", true},
                              {"output", "Wrote " + file_name + " (" + std::to_string(content.size()) + " bytes)."}}));
        const std::string reply = std::string(csv ? "Your CSV export is ready" : "Your report is ready") + ": [Download " +
                                  file_name + "](" + url + ")\n\nThe link works for " +
                                  lifetime_text(tools_.deliverables.lifetime_seconds()) +
                                  "; ask me again for a fresh one after that.";
        // The vector from reply_steps lasts until the loop ends, so its steps can be moved out
        // rather than copied.
        for (Step& step : reply_steps(reply, false)) next.push_back(std::move(step));
        return next;
      },
      pacing_ms_));
  return steps;
}

// Follows the same two-step pattern as made_file_steps, but stores the bytes as a Vault item and
// links to that item by its id.
std::vector<Step> ScriptedAgent::saved_file_steps(const AgentRequest& request, const FileAsked& asked) {
  if (auto refusal = refused_in_incognito(request)) return std::move(*refusal);
  const std::string call_id = next_id("call");
  // The action keeps a reference to this FileToMake, not to `asked`. The object that `asked.file`
  // points to must therefore still exist when the action runs.
  const FileToMake& file = *asked.file;
  const bool revise = asked.revise;
  const std::string name = file.name;
  std::vector<Step> steps;
  steps.push_back(event({{"type", "tool_call"},
                         {"name", "vault"},
                         {"call_id", call_id},
                         {"args", {{"action", "upload"}, {"name", name}}},
                         {"detail", "Saving " + name}}));
  const LinkOwner owner{request.user_id, request.profile_id};
  steps.push_back(action(
      [this, owner, &file, revise, name, call_id]() {
        // The same flag picks the content and the way it is stored: a revision is made with
        // `make(true)` and goes through revise_file under the same name, a first version through
        // save_file.
        const std::string bytes = file.make(revise);
        const vault::Owner vault_owner{owner.user_id, owner.profile_id};
        const vault::VaultItem item = revise ? tools_.data.revise_file(vault_owner, name, file.content_type, bytes)
                                             : tools_.data.save_file(vault_owner, name, file.content_type, bytes);
        std::vector<Step> next;
        next.push_back(event({{"type", "tool_result"},
                              {"name", "vault"},
                              {"call_id", call_id},
                              {"success", true},
                              {"item_id", item.id},
                              {"output", "Saved " + name + " (" + std::to_string(bytes.size()) + " bytes)."}}));
        // The link needs `item.id`, which comes from the store, so the reply is put together after
        // saving.
        const std::string reply = std::string("Your ") + file.what + (revise ? " is updated" : " is") + " in your Vault: [" + link_label(name) + "](" +
                                  tools_.deliverables.vault_link(owner, item.id) + ")";
        for (Step& step : reply_steps(reply, false)) next.push_back(std::move(step));
        return next;
      },
      pacing_ms_));
  return steps;
}

// Looks the item up inside the action and ends in one of two ways, found or not found. Both send a
// tool result with the call's id before the reply, so the tool call shown first gets its outcome
// either way.
std::vector<Step> ScriptedAgent::vault_link_steps(const AgentRequest& request, const std::string& query) {
  const std::string call_id = next_id("call");
  std::vector<Step> steps;
  steps.push_back(event({{"type", "tool_call"},
                         {"name", "vault"},
                         {"call_id", call_id},
                         {"args", {{"action", "download_link"}, {"query", query}}},
                         {"detail", query}}));
  const LinkOwner owner{request.user_id, request.profile_id};
  steps.push_back(action(
      [this, owner, query, call_id]() {
        std::vector<Step> next;
        const auto item = tools_.deliverables.find_vault_file(owner, query);
        // Leaves here when nothing matches; the code below relies on `item` holding a value.
        if (!item) {
          next.push_back(event({{"type", "tool_result"},
                                {"name", "vault"},
                                {"call_id", call_id},
                                {"success", false},
                                {"error", "Nothing in your Vault is named like that."}}));
          for (Step& step : reply_steps("I could not find **" + query + "** in your Vault. Check the name and ask again.",
                                        false))
            next.push_back(std::move(step));
          return next;
        }
        next.push_back(event({{"type", "tool_result"},
                              {"name", "vault"},
                              {"call_id", call_id},
                              {"success", true},
                              {"output", "Linked " + item->name + "."}}));
        // Shows the stored name rather than the words asked for, so the user can see which file
        // was picked. Only the link label is escaped for brackets.
        const std::string reply = "Here is **" + item->name + "** from your Vault: [" + link_label(item->name) + "](" +
                                  tools_.deliverables.vault_link(owner, item->id) + ")";
        for (Step& step : reply_steps(reply, false)) next.push_back(std::move(step));
        return next;
      },
      pacing_ms_));
  return steps;
}

}  // namespace velto::agent
