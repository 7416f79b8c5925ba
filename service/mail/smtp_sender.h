#pragma once
// Real mail through an SMTP server, with libcurl. One mail at a time, on a thread of its
// own: a slow or unreachable server never holds up the request that sent the mail.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "mail/mailer.h"

namespace velto::mail {

class SmtpSender {
 public:
  // `url`: smtp:// (upgraded with STARTTLS when the server offers it) or smtps://, with the
  // user name and password in it when the server wants them. Throws std::runtime_error for
  // anything else. `from`: "Name <address>" or a bare address.
  SmtpSender(const std::string& url, std::string from);
  // Finishes the mail being sent; mail still waiting is dropped, each one logged.
  ~SmtpSender();
  SmtpSender(const SmtpSender&) = delete;
  SmtpSender& operator=(const SmtpSender&) = delete;

  void send(Mail mail);
  // The server as it may be shown: scheme, host and port, never a user name or password.
  const std::string& server() const { return server_; }

 private:
  void run();
  // Empty when the server took the mail; otherwise why not.
  std::string deliver(const Mail& mail) const;

  std::string url_;
  std::string server_;
  std::string from_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Mail> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

// The message as it goes over SMTP: headers, a blank line and the text, every line ended by
// CRLF. Line breaks in header values become spaces, so an address or a subject cannot add
// headers of its own; a subject beyond ASCII is sent as a UTF-8 encoded word.
std::string smtp_message(const Mail& mail, const std::string& from, std::int64_t now_ms);

// The address inside "Name <address>", or the whole text when it has no angle brackets.
std::string address_of(const std::string& mailbox);

}  // namespace velto::mail
