/*
 * Queues mail and delivers it over SMTP with libcurl on one background thread. send() appends to
 * waiting_ and wakes run(), which takes the oldest mail and passes it to deliver(); that builds
 * the text with smtp_message() and streams it through read_upload(). mutex_ guards waiting_ and
 * stopping_, while url_, server_ and from_ are set before the thread starts and not changed here
 * afterwards, so deliver() reads them without the lock. The outcome goes to stderr, not back to
 * the caller of send().
 */
#include "mail/smtp_sender.h"

#include <curl/curl.h>
#include <glib.h>

#include <cstdio>
#include <stdexcept>

#include "crypto/random_token.h"

namespace velto::mail {

namespace {

constexpr long kConnectTimeoutSeconds = 15;
// Limits the whole transfer, connecting included: after a 15 second connect, 45 seconds remain.
constexpr long kSendTimeoutSeconds = 60;

std::string one_line(const std::string& value) {
  std::string out = value;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

bool is_ascii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// ASCII text passes through unchanged. Otherwise the bytes are base64 encoded: "Zoë" is 5A 6F C3
// AB in UTF-8 and becomes "=?UTF-8?B?Wm/Dqw==?=".
std::string encoded_word(const std::string& text) {
  if (is_ascii(text)) return text;
  gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out = std::string("=?UTF-8?B?") + base64 + "?=";
  g_free(base64);
  return out;
}

// RFC 5322 date in UTC, with English names whatever the locale.
std::string mail_date(std::int64_t now_ms) {
  static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  GDateTime* time = g_date_time_new_from_unix_utc(now_ms / 1000);
  char text[64];
  // GLib counts weekdays from 1 (Monday) and months from 1, hence the - 1 on both indexes. A
  // now_ms of 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[g_date_time_get_day_of_week(time) - 1],
                g_date_time_get_day_of_month(time), kMonths[g_date_time_get_month(time) - 1], g_date_time_get_year(time),
                g_date_time_get_hour(time), g_date_time_get_minute(time), g_date_time_get_second(time));
  g_date_time_unref(time);
  return text;
}

// Every line break of the text, whichever kind, as CRLF.
std::string crlf_lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CRLF pair is skipped because its LF writes the whole break on the next pass;
    // otherwise one break would become two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Holds a reference, so the message must outlive the transfer.
struct Upload {
  const std::string& data;
  std::size_t offset = 0;
};

// libcurl calls this until it returns 0, which ends the message. With a 65536 byte buffer, 100000
// bytes go out as 65536, then 34464, then 0. The offset never passes the size, so the subtraction
// cannot wrap.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
  upload->data.copy(buffer, n, upload->offset);
  upload->offset += n;
  return n;
}

}  // namespace

std::string address_of(const std::string& mailbox) {
  // Searching from the end lets a display name hold brackets of its own: "X <Y> <Z>" gives Z.
  const auto open = mailbox.rfind('<');
  const auto close = mailbox.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return mailbox;
  return mailbox.substr(open + 1, close - open - 1);
}

std::string smtp_message(const Mail& mail, const std::string& from, std::int64_t now_ms) {
  const std::string from_address = address_of(from);
  // Without an "@", find() returns npos and npos + 1 wraps to 0, so the whole address serves as
  // the domain.
  const std::string domain = from_address.substr(from_address.find('@') + 1);
  std::string message;
  message += "Date: " + mail_date(now_ms) + "\r\n";
  message += "From: " + one_line(from) + "\r\n";
  message += "To: " + one_line(mail.to) + "\r\n";
  // Line breaks must go before encoding; afterwards they would be hidden inside the base64.
  message += "Subject: " + encoded_word(one_line(mail.subject)) + "\r\n";
  message += "Message-ID: <" + crypto::random_token() + "@" + one_line(domain) + ">\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=utf-8\r\n";
  message += "Content-Transfer-Encoding: 8bit\r\n";
  message += "\r\n";
  message += crlf_lines(mail.text);
  // An empty text adds nothing here, as the message then already ends with the blank line's CRLF.
  if (message.size() < 2 || message.compare(message.size() - 2, 2, "\r\n") != 0) message += "\r\n";
  return message;
}

SmtpSender::SmtpSender(const std::string& url, std::string from) : url_(url), from_(std::move(from)) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
  const bool usable = scheme && (g_ascii_strcasecmp(scheme, "smtp") == 0 || g_ascii_strcasecmp(scheme, "smtps") == 0) &&
                      g_uri_get_host(uri) && *g_uri_get_host(uri);
  if (usable) {
    // Rebuilt from the parsed parts, so that the user name and password stay out of server_. The
    // strings belong to uri and must be copied before it is released.
    server_ = std::string(scheme) + "://" + g_uri_get_host(uri);
    if (g_uri_get_port(uri) > 0) server_ += ":" + std::to_string(g_uri_get_port(uri));
  }
  if (uri) g_uri_unref(uri);
  if (!usable) throw std::runtime_error("--smtp must be an smtp:// or smtps:// address with a host.");
  // Done before the thread exists, since libcurl's global setup may not be thread-safe.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Started last, as run() uses the other members at once; a refused url has thrown by now and
  // leaves no thread to join.
  thread_ = std::thread([this] { run(); });
}

SmtpSender::~SmtpSender() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, or run() could check the flag, miss the change and then sleep through
    // the notification.
    stopping_ = true;
  }
  wake_.notify_all();
  // May wait for a delivery in progress. Once joined, nothing else takes from waiting_, so the
  // loop below reads it without the lock.
  thread_.join();
  for (const Mail& mail : waiting_)
    std::fprintf(stderr, "mail to %s: %s: not sent, the service stopped first\n", mail.to.c_str(), mail.subject.c_str());
}

void SmtpSender::send(Mail mail) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(mail));
  }
  wake_.notify_one();
}

void SmtpSender::run() {
  for (;;) {
    Mail mail;
    {
      std::unique_lock lock(mutex_);
      // The condition also covers mail queued before the wait began and wakeups without a cause.
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      // Checked before the queue, so stopping leaves the waiting mail for the destructor to log.
      if (stopping_) return;
      mail = std::move(waiting_.front());
      waiting_.pop_front();
    }
    // Runs with the mutex released, so send() can queue more mail during a slow delivery.
    const std::string failure = deliver(mail);
    if (failure.empty())
      std::fprintf(stderr, "mail to %s: %s: sent\n", mail.to.c_str(), mail.subject.c_str());
    else
      std::fprintf(stderr, "mail to %s: %s: not sent: %s\n", mail.to.c_str(), mail.subject.c_str(), failure.c_str());
    std::fflush(stderr);
  }
}

std::string SmtpSender::deliver(const Mail& mail) const {
  CURL* curl = curl_easy_init();
  if (!curl) return "the mail library could not start";
  const std::string message = smtp_message(mail, from_, mail.sent_at);
  Upload upload{message};
  const std::string sender = "<" + address_of(from_) + ">";
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + one_line(mail.to) + ">").c_str());
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
  // libcurl keeps only the pointer to this list, so it is freed after the transfer.
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // other threads run beside this one
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kSendTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode result = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (result == CURLE_OK) return "";
  // libcurl may fail without filling the buffer, which is why it starts empty and the general text
  // for the code stands in.
  return error[0] ? error : curl_easy_strerror(result);
}

}  // namespace velto::mail
