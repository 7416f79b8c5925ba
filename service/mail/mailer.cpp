#include "mail/mailer.h"

#include <glib.h>

#include <cstdio>

#include "mail/smtp_sender.h"
#include "storage/timestamps.h"

namespace velto::mail {

Mailer::Mailer(MailOptions options) : options_(std::move(options)) {
  const bool printed = options_.dev || options_.print;
  if (!options_.smtp_url.empty()) {
    smtp_ = std::make_unique<SmtpSender>(options_.smtp_url, options_.from);
    std::fprintf(stderr, "mail: sent through %s%s\n", smtp_->server().c_str(),
                 printed ? ", and printed here with its codes and links" : "");
  } else if (printed) {
    std::fprintf(stderr, "mail: printed here, codes and links included, because no mail server is set (--smtp URL)\n");
  } else {
    std::fprintf(stderr,
                 "mail: not sent, because no mail server is set (--smtp URL); --print-mail prints it here instead\n");
  }
  std::fflush(stderr);
}

Mailer::~Mailer() = default;

void Mailer::send(Mail mail) {
  mail.sent_at = storage::now_ms();
  if (options_.dev || options_.print)
    std::fprintf(stderr, "mail to %s: %s: %s\n", mail.to.c_str(), mail.subject.c_str(), mail.text.c_str());
  else if (!smtp_)
    std::fprintf(stderr, "mail to %s: %s: not sent, no mail server is set\n", mail.to.c_str(), mail.subject.c_str());
  std::fflush(stderr);
  if (smtp_) smtp_->send(mail);
  if (!options_.dev) return;
  std::lock_guard lock(mutex_);
  mailbox_.push_back(std::move(mail));
  if (mailbox_.size() > kMailboxSize) mailbox_.pop_front();
}

std::vector<Mail> Mailer::mailbox(const std::optional<std::string>& to) const {
  std::lock_guard lock(mutex_);
  std::vector<Mail> out;
  for (const Mail& mail : mailbox_)
    if (!to || g_ascii_strcasecmp(to->c_str(), mail.to.c_str()) == 0) out.push_back(mail);
  return out;
}

}  // namespace velto::mail
