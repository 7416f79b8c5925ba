#pragma once
// Command-line flags of velto-service.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent_options.h"
#include "auth/auth_options.h"
#include "mail/mailer.h"
#include "vault/vault_options.h"
#include "workflows/workflow_options.h"

namespace velto::app {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8686;
  int web_port = 8687;
  std::filesystem::path web_root;
  std::filesystem::path data_dir;
  bool dev = false;
  auth::AuthOptions auth;
  mail::MailOptions mail;
  agent::AgentOptions agent;
  vault::VaultOptions vault;
  workflows::WorkflowOptions workflows;
};

struct ParsedOptions {
  std::optional<Options> options;  // nothing when the program should stop
  std::string message;             // usage or the reason the flags were refused
  bool failed = false;
};

// `repo_web_dist` is the default web root when it exists (web/dist of the source tree).
ParsedOptions parse_options(const std::vector<std::string>& args, const std::filesystem::path& repo_web_dist);

std::filesystem::path default_data_dir();

}  // namespace velto::app
