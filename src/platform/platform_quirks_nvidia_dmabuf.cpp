// Applies on machines running NVIDIA's proprietary driver: WebKitGTK's DMA-BUF
// renderer draws a blank or flickering window there, on X11 and Wayland alike.
// Rendering through shared memory instead costs a little speed and shows the
// page. Can go once the driver and WebKitGTK agree on DMA-BUF buffers.
#include "platform_quirks.h"

namespace velto::platform_quirks {

Quirk nvidia_dmabuf_quirk() {
  return {"NVIDIA's proprietary driver leaves the DMA-BUF renderer blank", "WEBKIT_DISABLE_DMABUF_RENDERER", "1",
          [](const Machine& machine) { return machine.nvidia_proprietary_driver; }};
}

}  // namespace velto::platform_quirks
