#include "sliced_copy.h"

#include <glib.h>

#include <algorithm>
#include <span>
#include <utility>

namespace velto::arguments {
namespace {

constexpr std::size_t kCopySlice = 1u << 20;

}  // namespace

// The first slice is copied at once, which is the whole of most files. Further
// slices run at high-idle priority: input and timers still come first, but the copy
// does not wait for the loop to fall idle, which a busy page (an endless animation
// drawn without a GPU) can put off for as long as it runs.
void copy_in_slices(std::shared_ptr<Bytes> source, std::vector<std::uint8_t> buffer,
                    std::function<void(Result<std::vector<std::uint8_t>>)> finished) {
  struct Copy {
    std::shared_ptr<Bytes> source;
    std::vector<std::uint8_t> buffer;
    std::function<void(Result<std::vector<std::uint8_t>>)> finished;
    std::size_t copied = 0;

    // Copies the next slice; false once the copy has finished or failed.
    bool next_slice() {
      const std::size_t count = std::min(kCopySlice, buffer.size() - copied);
      auto result = source->copy_to(std::span(buffer).subspan(copied, count), copied);
      copied += count;
      if (!result.ok()) {
        finished(Result<std::vector<std::uint8_t>>::fail(result.error()));
        return false;
      }
      if (copied < buffer.size()) return true;
      finished(std::move(buffer));
      return false;
    }
  };
  auto copy = std::make_unique<Copy>(Copy{std::move(source), std::move(buffer), std::move(finished)});
  if (!copy->next_slice()) return;
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        return static_cast<Copy*>(data)->next_slice() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      copy.release(), [](gpointer data) { delete static_cast<Copy*>(data); });
}

}  // namespace velto::arguments
