#pragma once
// Events from the shell to the page's `__VELTO__.listen` handlers.
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <string_view>

namespace velto {

class ShellEvents {
 public:
  explicit ShellEvents(WebKitWebView* view) : view_(view) {}
  // Delivered in the top frame only; a page without the bridge ignores it.
  void emit(std::string_view event, const nlohmann::json& payload);

 private:
  WebKitWebView* view_;
};

}  // namespace velto
