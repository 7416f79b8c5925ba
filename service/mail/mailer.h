#pragma once
// Mail the service sends (verification and reset links, one-time codes, the agent's mail to
// its user). It leaves through an SMTP server when one is set (--smtp). The whole mail, codes
// and links included, goes to the log only when asked: with --dev, which also keeps it in the
// mailbox tests read through /dev/mailbox, or with --print-mail, which `make run` uses so a
// new local user can sign up without a mail server. Otherwise the log names only the
// address and subject, since a code or link in a log is a way into someone's account.

#include <cstdint>
#include <deque>
#include <memory>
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

struct MailOptions {
  bool dev = false;         // keep the mailbox, and log whole mails
  bool print = false;       // log whole mails
  std::string smtp_url;     // e.g. smtp://user:password@mail.example.com:587; empty: none
  std::string from = "Velto <velto@localhost>";
};

class SmtpSender;

class Mailer {
 public:
  // Says once, on stderr, where mail will go.
  explicit Mailer(MailOptions options);
  ~Mailer();
  Mailer(const Mailer&) = delete;
  Mailer& operator=(const Mailer&) = delete;

  void send(Mail mail);
  // Oldest first; only mail to `to` when given (addresses compare case-insensitively).
  std::vector<Mail> mailbox(const std::optional<std::string>& to) const;

 private:
  static constexpr std::size_t kMailboxSize = 500;
  MailOptions options_;
  std::unique_ptr<SmtpSender> smtp_;
  mutable std::mutex mutex_;  // slow routes send mail from worker threads
  std::deque<Mail> mailbox_;
};

}  // namespace velto::mail
