#pragma once

#include <cstddef>
#include <string>

#include "base/result.h"
#include "files/file_system.h"

namespace heatcap {

/// The bytes of a whole input file, at most `most_bytes` of them. The file
/// is opened through the file system, so never waits for a writer: a FIFO
/// or device without data cannot be read, and one that never ends (such as
/// /dev/zero) ends at the bound. The problem names the file: "cannot read
/// NAME: No such file or directory", "... holds more than N bytes".
Result<std::string> read_whole_file(FileSystem& files, const std::string& name, std::size_t most_bytes);

}  // namespace heatcap
