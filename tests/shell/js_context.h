#pragma once
// A bare JavaScriptCore context for building the values the page would send.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

namespace velto::testing {

class JsContext {
 public:
  JsContext() : context_(jsc_context_new()) {}
  ~JsContext() { g_object_unref(context_); }
  JsContext(const JsContext&) = delete;
  JsContext& operator=(const JsContext&) = delete;

  // The value of `expression`; owned by the caller. Fails the test on a JS exception.
  JSCValue* eval(const std::string& expression) {
    JSCValue* value = jsc_context_evaluate(context_, ("(" + expression + ")").c_str(), -1);
    if (JSCException* exception = jsc_context_get_exception(context_)) {
      ADD_FAILURE() << "JavaScript threw: " << jsc_exception_get_message(exception) << " in " << expression;
      jsc_context_clear_exception(context_);
    }
    return value;
  }

  // Runs statements for their effect.
  void run(const std::string& source) { g_object_unref(eval("(() => {" + source + "\n})()")); }

  std::string json(const std::string& expression) {
    JSCValue* value = eval(expression);
    gchar* text = jsc_value_to_json(value, 0);
    std::string out = text != nullptr ? text : "undefined";
    g_free(text);
    g_object_unref(value);
    return out;
  }

  JSCContext* raw() const { return context_; }

 private:
  JSCContext* context_;
};

}  // namespace velto::testing
