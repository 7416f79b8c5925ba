/*
 * Lets a callback fill a database in a temporary file, then returns that file's bytes.
 */
#include "formats/sqlite_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velto::formats {

namespace {

// Removes the file and any journal beside it when the work is done, however it ends.
struct TemporaryDatabase {
  TemporaryDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velto-made-XXXXXX").string();
    // Replaces the X's in pattern with a unique name and creates the file.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("no temporary file for the database");
    close(fd);
    path = pattern;
  }
  ~TemporaryDatabase() {
    // Taking an error code keeps a missing journal from throwing inside the destructor.
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
  }
  std::string path;
};

}  // namespace

std::string sqlite_file_of(const std::function<void(storage::Database&)>& fill) {
  TemporaryDatabase file;
  {
    storage::Database db(file.path);
    // Keeps committed data in the main file, the only one read back, not in a -wal file.
    db.exec("PRAGMA journal_mode=DELETE");
    // The block ends db's lifetime before the file is read.
    fill(db);
  }
  std::ifstream in(file.path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velto::formats
