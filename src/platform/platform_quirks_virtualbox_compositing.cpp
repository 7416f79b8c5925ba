// Applies inside VirtualBox guests: the virtual GPU's accelerated compositing
// shows a black window where the page should be. Without compositing WebKit
// paints in software, which the page draws correctly. Can go when VirtualBox's
// 3D acceleration handles WebKitGTK's compositor.
#include "platform_quirks.h"

namespace velto::platform_quirks {

Quirk virtualbox_compositing_quirk() {
  return {"VirtualBox's virtual GPU shows a black window with compositing", "WEBKIT_DISABLE_COMPOSITING_MODE", "1",
          [](const Machine& machine) { return machine.virtualbox_guest; }};
}

}  // namespace velto::platform_quirks
