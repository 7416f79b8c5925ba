#include "mail/mailer.h"

#include <glib.h>

#include <cstdio>

#include "storage/timestamps.h"

namespace velto::mail {

void Mailer::send(Mail mail) {
  mail.sent_at = storage::now_ms();
  std::fprintf(stderr, "mail to %s: %s: %s\n", mail.to.c_str(), mail.subject.c_str(), mail.text.c_str());
  std::fflush(stderr);
  if (!keep_mailbox_) return;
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
