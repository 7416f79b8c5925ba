#pragma once
// Copies a bytes argument out of the engine into a buffer a slice at a time, so
// even a large file holds the main loop only for the time of one slice (a few
// milliseconds). The engine may only be touched on the main loop, which is why
// the copy cannot simply move to a worker thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bytes_argument.h"
#include "result.h"

namespace velto::arguments {

// `buffer` holds source->size() bytes. Call on the main loop; `finished` runs there
// once, with the filled buffer or the reason the content could not be read.
void copy_in_slices(std::shared_ptr<Bytes> source, std::vector<std::uint8_t> buffer,
                    std::function<void(Result<std::vector<std::uint8_t>>)> finished);

}  // namespace velto::arguments
