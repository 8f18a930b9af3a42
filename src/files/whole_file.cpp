/*
 * Reads an input file chunk by chunk into one string, and turns a failed open, a failed read or
 * too many bytes into a problem that names the file.
 */
#include "files/whole_file.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace heatcap {
namespace {

std::string reason(int error) {
  if (error == EAGAIN) return "it holds no data to read (a FIFO or device without a writer)";
  return std::strerror(error);
}

}  // namespace

Result<std::string> read_whole_file(FileSystem& files, const std::string& name, std::size_t most_bytes) {
  const std::unique_ptr<InputFile> file = files.open_input(name);
  if (!file) return bad_input("cannot read " + name + ": " + reason(files.last_open_error()));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const long count = file->read(buffer, sizeof buffer);
    if (count < 0) return bad_input("cannot read " + name + ": a read error");
    if (count == 0) return bytes;
    // Checked before the append, so bytes never outgrows most_bytes: with a bound of 10, 8 held
    // and 3 read fail, while 8 and 2 pass.
    if (bytes.size() + static_cast<std::size_t>(count) > most_bytes) {
      return bad_input("cannot read " + name + ": it holds more than " + std::to_string(most_bytes) +
                       " bytes, more than any such file needs");
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace heatcap
