#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"
#include "files/file_set.h"
#include "files/file_system.h"
#include "formats/matrix_set.h"

namespace heatcap {

/// Reads the period list PERIODS of `folder` and the matrix file of every
/// entry, by heatcap's rules: the same readers, the file named after the
/// entry as written, 64 bytes of little-endian doubles. A folder that
/// heatcap could not read gives a problem naming the file and why: the list
/// cannot be opened or read, lacks the steady state (a list without
/// entries too) or has more than kMostPeriods entries; a matrix file cannot
/// be opened or read or is shorter than 64 bytes.
Result<MatrixSet> read_matrix_folder(FileSystem& files, const std::filesystem::path& folder);

/// Adds the files heatcap reads to a set of files that is written as one:
/// PERIODS with the set's periods in order (the steady state first) and a
/// matrix file named after each period.
void add_matrix_folder(FileSet& files, const std::filesystem::path& folder, const MatrixSet& set);

}  // namespace heatcap
