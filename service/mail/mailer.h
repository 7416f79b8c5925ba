#pragma once
// Mail the production service would send (verification and reset links, one-time codes).
// Here it goes to the log, which `make run` shows, and with --dev also to a mailbox that
// tests read through /dev/mailbox.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velto::mail {

struct Mail {
  std::string to;
  std::string subject;
  std::string text;
  std::optional<std::string> link;  // the link inside the text, for tests to follow
  std::optional<std::string> code;  // a one-time code inside the text
  std::int64_t sent_at = 0;
};

class Mailer {
 public:
  explicit Mailer(bool keep_mailbox) : keep_mailbox_(keep_mailbox) {}

  void send(Mail mail);
  // Oldest first; only mail to `to` when given (addresses compare case-insensitively).
  std::vector<Mail> mailbox(const std::optional<std::string>& to) const;

 private:
  static constexpr std::size_t kMailboxSize = 500;
  bool keep_mailbox_;
  mutable std::mutex mutex_;  // slow routes send mail from worker threads
  std::deque<Mail> mailbox_;
};

}  // namespace velto::mail
