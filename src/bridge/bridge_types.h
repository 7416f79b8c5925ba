#pragma once
// The bridge's types. The page calls the shell through one channel:
// window.__VELTO__.invoke(command, args). A command is a name with a handler that
// answers exactly once, now or later, by resolving with JSON or rejecting with a
// text the page can show.
#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velto {

// One pending answer to the page. Move-only; safe to keep and answer later from the
// main thread (handlers that do slow work answer when it is done). Dropping a Reply
// without answering rejects with "the command did not answer".
class Reply {
 public:
  explicit Reply(WebKitScriptMessageReply* reply);  // takes a reference
  Reply(Reply&&) noexcept;
  Reply& operator=(Reply&&) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(const nlohmann::json& value);
  void reject(const std::string& message);

 private:
  WebKitScriptMessageReply* reply_ = nullptr;
};

// The call's named arguments, as the page sent them (a JavaScript object).
// Readers reject the call with a text naming the argument when it is missing or mistyped.
class Args {
 public:
  explicit Args(JSCValue* object) : object_(object) {}
  JSCValue* raw() const { return object_; }
  JSCValue* get(std::string_view name) const;  // owned by the caller (g_object_unref)

 private:
  JSCValue* object_;
};

using CommandHandler = std::function<void(const Args& args, Reply reply)>;

struct Command {
  std::string_view name;
  std::string_view arguments;  // human-readable list of named arguments, for docs and errors
  CommandHandler handler;
};

}  // namespace velto
