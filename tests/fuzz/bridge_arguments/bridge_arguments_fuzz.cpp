// The shell's argument readers on any arguments a page can send. The input is the JSON of
// the call's argument object; every reader runs on every argument name, so each meets every
// kind of value. A reader answers with a value or a sentence, never anything else.
// Byte content ("$veltoBytes" base64 or a list of numbers) is copied out whole and in slices,
// which must agree.
#include <jsc/jsc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "argument_readers.h"
#include "bytes_argument.h"

namespace {

JSCContext* context() {
  static JSCContext* shared = jsc_context_new();
  return shared;
}

void check_bytes(const velto::Args& args, const char* name) {
  auto bytes = velto::arguments::bytes(args, name);
  if (!bytes.ok()) {
    if (bytes.error().empty()) __builtin_trap();
    return;
  }
  const std::size_t size = bytes.value().size();
  if (size > 1 << 20) return;
  std::vector<std::uint8_t> whole(size);
  if (!bytes.value().copy_to(whole).ok()) return;  // damaged base64 is refused, fine
  // Slices of 1..7 bytes read the same bytes as the whole.
  for (std::size_t from = 0, step = 1; from < size; from += step, step = step % 7 + 1) {
    std::vector<std::uint8_t> part(std::min(step, size - from));
    if (!bytes.value().copy_to(part, from).ok()) __builtin_trap();
    if (!std::equal(part.begin(), part.end(), whole.begin() + static_cast<std::ptrdiff_t>(from))) __builtin_trap();
  }
  std::vector<std::uint8_t> beyond(1);
  if (bytes.value().copy_to(beyond, size).ok()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  JSCValue* object = jsc_value_new_from_json(context(), json.c_str());
  jsc_context_clear_exception(context());
  if (object == nullptr) return 0;
  if (jsc_value_is_object(object)) {
    const velto::Args args(object);
    for (const char* name : {"path", "size", "names", "value", "content", "missing"}) {
      (void)velto::arguments::text(args, name);
      (void)velto::arguments::optional_text(args, name);
      (void)velto::arguments::integer(args, name);
      (void)velto::arguments::text_list(args, name);
      (void)velto::arguments::json(args, name);
      check_bytes(args, name);
    }
  }
  g_object_unref(object);
  return 0;
}
