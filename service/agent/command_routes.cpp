/*
 * Serves the fixed command table as JSON: the one route walks the table on each request and
 * answers with a "commands" array in table order.
 */
#include "agent/command_routes.h"

namespace velto::agent {

namespace {

struct Command {
  const char* name;
  const char* description;
  const char* arg_hint;  // null: takes no argument
};

// The handler loops over the whole table, so a row added here is published with no other change;
// rows stand in alphabetical order by name.
constexpr Command kCommands[] = {
    {"compact", "Summarize this conversation so far to make room", nullptr},
    {"copy", "Copy the last reply", nullptr},
    {"export", "Download this conversation as Markdown", nullptr},
    {"facts", "See what Velto is told about you on every reply", nullptr},
    {"fork", "Continue this conversation in a new thread", nullptr},
    {"memory", "Ask Velto to remember something", "what to remember"},
    {"model", "Choose the AI model", nullptr},
    {"retry", "Send your last message again", nullptr},
    {"task", "Create a task", "title"},
    {"workflows", "Open your workflows", nullptr},
};

}  // namespace

void register_command_routes(http::Router& router) {
  router.add("GET", "/api/agent/commands", [](http::Request&) {
    nlohmann::json commands = nlohmann::json::array();
    for (const Command& command : kCommands) {
      nlohmann::json entry = {{"name", command.name}, {"description", command.description}};
      // The key is left out rather than sent as null: "task" carries an arg_hint, "copy" has none.
      if (command.arg_hint) entry["arg_hint"] = command.arg_hint;
      commands.push_back(std::move(entry));
    }
    return http::Response::json({{"commands", commands}});
  });
}

}  // namespace velto::agent
