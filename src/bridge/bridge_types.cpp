#include "bridge_types.h"

#include <utility>

namespace velto {
namespace {

// Reply values are built in a context of their own: WebKit serialises them for
// the page, so they need not live in the context the message arrived in.
JSCContext* reply_context() {
  static JSCContext* context = jsc_context_new();
  return context;
}

}  // namespace

Reply::Reply(WebKitScriptMessageReply* reply) : reply_(webkit_script_message_reply_ref(reply)) {}

Reply::Reply(Reply&& other) noexcept : reply_(std::exchange(other.reply_, nullptr)) {}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (reply_ != nullptr) reject("the command did not answer");
    reply_ = std::exchange(other.reply_, nullptr);
  }
  return *this;
}

Reply::~Reply() {
  if (reply_ != nullptr) reject("the command did not answer");
}

void Reply::resolve(const nlohmann::json& value) {
  if (reply_ == nullptr) return;
  JSCValue* js = jsc_value_new_from_json(reply_context(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  webkit_script_message_reply_return_value(reply_, js);
  g_object_unref(js);
  webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

void Reply::reject(const std::string& message) {
  if (reply_ == nullptr) return;
  webkit_script_message_reply_return_error_message(reply_, message.c_str());
  webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

JSCValue* Args::get(std::string_view name) const {
  return jsc_value_object_get_property(object_, std::string(name).c_str());
}

}  // namespace velto
