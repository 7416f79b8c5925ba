#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "argument_readers.h"
#include "background_work.h"
#include "bytes_argument.h"
#include "file_commands.h"
#include "local_files.h"
#include "logging.h"
#include "serial_work.h"
#include "sliced_copy.h"
#include "user_folders.h"

namespace velto::file_commands {
namespace {

// Vault items are written one after another.
struct VaultWrites;
SerialWork& vault_work() { return SerialWork::for_the_run<VaultWrites>(); }

}  // namespace

void open_vault_item_in_app(const Args& args, Opener open, Done done) {
  auto item_id = arguments::text(args, "itemId");
  if (!item_id.ok()) return done(Answer::fail(item_id.error()));
  auto name = arguments::text(args, "name");
  if (!name.ok()) return done(Answer::fail(name.error()));
  auto bytes = arguments::bytes(args, "bytes");
  if (!bytes.ok()) return done(Answer::fail(bytes.error()));
  auto home = user_folders::home();
  if (!home.ok()) return done(Answer::fail(home.error()));
  // write_vault_item refuses these too; asking first spares the copy of the content.
  const auto path = local_files::vault_item_path(home.value(), item_id.value(), name.value());
  if (!local_files::has_openable_extension(path.filename().native())) {
    return done(Answer::fail(std::string(local_files::kRefusedFileType)));
  }

  // Fresh memory is slow to touch the first time, so the buffer is made (and its
  // pages touched) on a worker thread; only the copy out of the engine, into warm
  // memory, happens on the main loop.
  auto source = std::make_shared<arguments::Bytes>(std::move(bytes.value()));
  const std::size_t size = source->size();
  logging::debug(logging::kLocalFiles, "writing vault item " + item_id.value() + " (" + std::to_string(size) + " bytes)");
  auto write_and_open = [home = home.value(), id = item_id.value(), name = name.value(), open = std::move(open),
                         done](Result<std::vector<std::uint8_t>> copied) {
    if (!copied.ok()) return done(Answer::fail(copied.error()));
    auto content = std::make_shared<std::vector<std::uint8_t>>(std::move(copied.value()));
    vault_work().run<Result<std::filesystem::path>>(
        [home, id, name, content] { return local_files::write_vault_item(home, id, name, *content); },
        [id, open, done](Result<std::filesystem::path> written) {
          if (!written.ok()) return done(Answer::fail(written.error()));
          // Starting the handler spawns a program and may wait on the session bus, so it
          // runs off the main loop and outside the write queue: a slow desktop delays
          // only this answer, never the window or the next item's write. The file stays
          // either way, and the next attempt overwrites it.
          const auto path = written.value();
          logging::debug(logging::kLocalFiles, "wrote vault item " + id + "; starting its application");
          run_in_background<Result<Unit>>([open, path] { return open(path); },
                                          [id, path, done](Result<Unit> opened) {
                                            if (!opened.ok()) return done(Answer::fail(opened.error()));
                                            logging::info(logging::kLocalFiles,
                                                          "opened vault item " + id + " in its default application");
                                            done(Answer(nlohmann::json(path.string())));
                                          });
        });
  };
  run_in_background<std::vector<std::uint8_t>>(
      [size] { return std::vector<std::uint8_t>(size); },
      [source, write_and_open](std::vector<std::uint8_t> buffer) {
        arguments::copy_in_slices(source, std::move(buffer), write_and_open);
      });
}

}  // namespace velto::file_commands
