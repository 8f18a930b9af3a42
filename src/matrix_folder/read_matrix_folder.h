#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "matrix_set/matrix_set.h"

namespace heatcap::matrix_folder {

/// What reading a folder gave: its matrix set, or the lines of the message
/// that says why it cannot be read.
struct FolderRead {
  matrix_set::MatrixSet set;
  std::vector<std::string> message;
  bool ok() const { return message.empty(); }
};

/// Reads the period list PERIODS of `folder` and the matrix file of every
/// entry, by heatcap's rules: the same readers, the file named after the
/// entry as written, 64 bytes of little-endian doubles. A failure gives
/// heatcap's message as plain lines (no carriage control); a period list
/// without entries counts as one without the steady state.
FolderRead read_matrix_folder(FileSystem& files, const std::filesystem::path& folder);

}  // namespace heatcap::matrix_folder
