// Where mail goes: through a real SMTP conversation when the service is given a mail server,
// into the log only when asked (--dev, --print-mail), and otherwise nowhere but a line naming
// the address and subject. The mail server here is a small one written for the test, speaking
// SMTP on a real socket.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "mail/smtp_sender.h"
#include "test_accounts.h"

namespace velto::test {
namespace {

struct ReceivedMail {
  std::string auth;  // the decoded AUTH PLAIN answer, when the client signed in
  std::string from;
  std::vector<std::string> to;
  std::string data;  // the message as sent, dot-stuffing undone
};

// Greets, offers AUTH PLAIN, and takes any number of mails, one connection at a time.
class TinySmtpServer {
 public:
  TinySmtpServer() {
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any_port = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    const bool listening = g_socket_listener_add_address(listener_, any_port, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                                         nullptr, &bound, nullptr);
    g_object_unref(any_port);
    g_object_unref(loopback);
    if (!listening) throw std::runtime_error("the test's mail server could not listen");
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinySmtpServer() {
    g_cancellable_cancel(stop_);
    thread_.join();
    g_object_unref(listener_);
    g_object_unref(stop_);
  }

  int port() const { return port_; }

  // The mails received so far, once there are at least `count` (or the time is up).
  std::vector<ReceivedMail> wait_for(std::size_t count, int timeout_ms) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return mails_.size() >= count; });
    return mails_;
  }

 private:
  void serve() {
    while (GSocketConnection* connection = g_socket_listener_accept(listener_, nullptr, stop_, nullptr)) {
      converse(g_socket_connection_get_socket(connection));
      g_object_unref(connection);
    }
  }

  // One line without its CRLF; false when the client went away.
  static bool read_line(GSocket* connection, std::string& buffer, std::string& line) {
    for (;;) {
      if (auto end = buffer.find("\r\n"); end != std::string::npos) {
        line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return true;
      }
      char chunk[4096];
      const gssize n = g_socket_receive(connection, chunk, sizeof chunk, nullptr, nullptr);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }

  static void say(GSocket* connection, const std::string& reply) {
    const std::string line = reply + "\r\n";
    g_socket_send(connection, line.data(), line.size(), nullptr, nullptr);
  }

  static std::string decoded(const std::string& base64) {
    gsize size = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &size);
    std::string out(reinterpret_cast<char*>(bytes), size);
    g_free(bytes);
    return out;
  }

  void converse(GSocket* connection) {
    std::string buffer, line;
    ReceivedMail mail;
    say(connection, "220 tiny.test ESMTP");
    while (read_line(connection, buffer, line)) {
      const std::string verb = line.substr(0, line.find(' '));
      if (verb == "EHLO" || verb == "HELO") {
        say(connection, "250-tiny.test");
        say(connection, "250 AUTH PLAIN");
      } else if (line.rfind("AUTH PLAIN", 0) == 0) {
        std::string answer = line.size() > 11 ? line.substr(11) : "";
        if (answer.empty()) {
          say(connection, "334 ");
          if (!read_line(connection, buffer, answer)) return;
        }
        mail.auth = decoded(answer);
        say(connection, "235 2.7.0 Accepted");
      } else if (line.rfind("MAIL FROM:", 0) == 0) {
        mail.from = line.substr(10, line.find('>') + 1 - 10);
        say(connection, "250 OK");
      } else if (line.rfind("RCPT TO:", 0) == 0) {
        mail.to.push_back(line.substr(8));
        say(connection, "250 OK");
      } else if (verb == "DATA") {
        say(connection, "354 End data with <CR><LF>.<CR><LF>");
        while (read_line(connection, buffer, line) && line != ".")
          mail.data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        say(connection, "250 OK queued");
        std::lock_guard lock(mutex_);
        mails_.push_back(mail);
        arrived_.notify_all();
        mail = ReceivedMail{};
      } else if (verb == "QUIT") {
        say(connection, "221 Bye");
        return;
      } else if (verb == "RSET" || verb == "NOOP") {
        say(connection, "250 OK");
      } else {
        say(connection, "502 Not implemented");
      }
    }
  }

  GSocketListener* listener_ = g_socket_listener_new();
  GCancellable* stop_ = g_cancellable_new();
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<ReceivedMail> mails_;
};

Reply ask_for_code(const ServiceProcess& service, const std::string& email) {
  return post_json(service.api() + "/api/auth/email-otp/send-verification-otp", {{"email", email}, {"type", "sign-in"}});
}

// Whether the service's log comes to hold `text` within a second.
bool log_gets(const ServiceProcess& service, const std::string& text) {
  for (int i = 0; i < 100; ++i) {
    if (service.log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(MailDelivery, WithAMailServerTheCodeIsMailedAndKeptOutOfTheLog) {
  TinySmtpServer smtp;
  const std::string port = std::to_string(smtp.port());
  ServiceProcess service(ServiceProcess::Config{
      false, {"--smtp", "smtp://velto-user:s3cret-pass@127.0.0.1:" + port, "--mail-from", "Velto <velto@mail.test>"}, {}});
  ASSERT_EQ(ask_for_code(service, "Reader@Example.com").status, 200);

  const auto mails = smtp.wait_for(1, 10000);
  ASSERT_EQ(mails.size(), 1u) << service.log();
  const ReceivedMail& mail = mails[0];
  EXPECT_EQ(mail.auth, std::string("\0velto-user\0s3cret-pass", 23)) << "the user and password of the URL";
  EXPECT_EQ(mail.from, "<velto@mail.test>");
  EXPECT_EQ(mail.to, std::vector<std::string>{"<reader@example.com>"});
  for (const char* header : {"From: Velto <velto@mail.test>\r\n", "To: reader@example.com\r\n",
                             "Subject: Your Velto sign-in code\r\n", "Content-Type: text/plain; charset=utf-8\r\n"})
    EXPECT_NE(mail.data.find(header), std::string::npos) << header << " in\n" << mail.data;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(mail.data, found, std::regex("code is ([0-9]{6})"))) << mail.data;
  const std::string code = found[1];

  Reply signed_in = post_json(service.api() + "/api/auth/sign-in/email-otp", {{"email", "reader@example.com"}, {"otp", code}});
  EXPECT_EQ(signed_in.status, 200) << "the mailed code is the one the service checks: " << signed_in.body;
  EXPECT_TRUE(log_gets(service, "mail to reader@example.com: Your Velto sign-in code: sent\n")) << service.log();
  const std::string log = service.log();
  EXPECT_NE(log.find("mail: sent through smtp://127.0.0.1:" + port + "\n"), std::string::npos) << log;
  for (const std::string& secret : {code, std::string("s3cret-pass"), std::string("velto-user")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log:\n" << log;
}

TEST(MailDelivery, AMailServerThatIsNotThereIsLoggedAndTheRequestStillAnswers) {
  int port = 0;
  {
    TinySmtpServer gone;  // a port that was just free, and is again
    port = gone.port();
  }
  ServiceProcess service(ServiceProcess::Config{false, {"--smtp", "smtp://127.0.0.1:" + std::to_string(port)}, {}});
  EXPECT_EQ(ask_for_code(service, "nobody-home@example.com").status, 200);
  EXPECT_TRUE(log_gets(service, "mail to nobody-home@example.com: Your Velto sign-in code: not sent: ")) << service.log();
}

TEST(MailDelivery, WithoutAMailServerMailIsPrintedOnlyWhenAsked) {
  const struct Case {
    const char* what;
    bool dev;
    std::vector<std::string> args;
    bool printed;
    const char* notice;
  } cases[] = {
      {"no flag", false, {}, false,
       "mail: not sent, because no mail server is set (--smtp URL); --print-mail prints it here instead\n"},
      {"--print-mail", false, {"--print-mail"}, true,
       "mail: printed here, codes and links included, because no mail server is set (--smtp URL)\n"},
      {"--dev", true, {}, true,
       "mail: printed here, codes and links included, because no mail server is set (--smtp URL)\n"},
  };
  for (const Case& c : cases) {
    ServiceProcess service(ServiceProcess::Config{c.dev, c.args, {}});
    ASSERT_EQ(ask_for_code(service, "someone@example.com").status, 200) << c.what;
    const std::string log = service.log();
    const auto notice = log.find(c.notice);
    EXPECT_NE(notice, std::string::npos) << c.what << ":\n" << log;
    EXPECT_EQ(log.find("mail: ", notice + 1), std::string::npos) << c.what << ": said once";
    EXPECT_EQ(log.find("Your sign-in code is ") != std::string::npos, c.printed) << c.what << ":\n" << log;
    EXPECT_NE(log.find("mail to someone@example.com: Your Velto sign-in code"), std::string::npos) << c.what;
  }
}

TEST(SmtpMessage, HeadersCannotBeAddedThroughTheAddressOrSubject) {
  mail::Mail mail{"ann@example.com\r\nBcc: eve@example.com", "Hello\nBcc: mallory@example.com", "One\nTwo\r\nThree\rFour",
                  std::nullopt, std::nullopt, 0};
  const std::string message = mail::smtp_message(mail, "Velto <velto@mail.test>", 1700000000000);
  const std::string head = message.substr(0, message.find("\r\n\r\n") + 2);
  EXPECT_EQ(head.find("\nBcc"), std::string::npos) << head;
  EXPECT_EQ(head.find("\rBcc"), std::string::npos) << head;
  EXPECT_NE(head.find("To: ann@example.com  Bcc: eve@example.com\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Message-ID: <"), std::string::npos) << head;
  EXPECT_NE(head.find("@mail.test>\r\n"), std::string::npos) << head;
  EXPECT_EQ(message.substr(message.find("\r\n\r\n") + 4), "One\r\nTwo\r\nThree\r\nFour\r\n") << "every line ends in CRLF";

  mail.subject = "Grüße";
  EXPECT_NE(mail::smtp_message(mail, "velto@mail.test", 0).find("Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n"), std::string::npos);
}

TEST(SmtpMessage, TheEnvelopeAddressIsInsideTheAngleBrackets) {
  const std::pair<const char*, const char*> cases[] = {
      {"Velto <velto@mail.test>", "velto@mail.test"},
      {"velto@mail.test", "velto@mail.test"},
      {"\"Velto <team>\" <velto@mail.test>", "velto@mail.test"},
  };
  for (const auto& [mailbox, address] : cases) EXPECT_EQ(mail::address_of(mailbox), address) << mailbox;
}

}  // namespace
}  // namespace velto::test
