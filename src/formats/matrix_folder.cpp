/*
 * Reads a folder of matrix files into a MatrixSet, and adds the files of such a set to a FileSet.
 * Reading takes the period list first, since its entry texts name the matrix files, then opens one
 * file per entry in list order. The first failure ends the read and comes back as a Problem that
 * names the file, so no partial set is returned. Writing goes the other way through
 * period_list_text and encode_matrix.
 */
#include "formats/matrix_folder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "formats/matrix_file.h"
#include "formats/period_list.h"
#include "text/files.h"

namespace heatcap {
namespace {

Problem about(const std::filesystem::path& file, const std::string& what) {
  return bad_input(file.string() + ": " + what);
}

// Turns both kinds of failure, an outcome of load_period_list and a thrown RunError, into a
// Problem that points at a line.
Result<PeriodList> load_periods(FileSystem& files, const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kPeriodListName;
  const std::unique_ptr<InputTextFile> file = InputTextFile::open(files, path.string());
  if (!file) return about(path, "the period list cannot be opened (a missing file, a folder or no data)");
  CountedLineSource lines(*file);
  // PERIODS:LINE, the line a read stopped on or an entry stands on.
  auto at = [&path](int line) { return path.string() + ":" + std::to_string(std::max(line, 1)); };
  try {
    const PeriodListLoad load = load_period_list(lines, kPeriodListName);
    switch (load.outcome) {
      case PeriodListLoad::Outcome::loaded:
        // An empty list also counts as loaded, because the zero check in load_period_list runs
        // only once an entry has been read.
        if (load.list.count == 0)
          return about(at(lines.line()), "the period list has no entry; the first must be 0, the steady state");
        return load.list;
      case PeriodListLoad::Outcome::zeroth_harmonic_missing:
        return about(at(load.list.lines[0]), "the first period of the list is not 0, the steady state");
      case PeriodListLoad::Outcome::too_many_entries:
        return about(at(lines.line()), "the period list has more than " + std::to_string(kMostPeriods) +
                                           " entries, the most heatcap reads");
    }
  } catch (const RunError& error) {
    return about(at(lines.line()), "the period list cannot be read as heatcap reads it: " + error.message);
  }
  return about(path, "the period list cannot be read");
}

}  // namespace

Result<MatrixSet> read_matrix_folder(FileSystem& files, const std::filesystem::path& folder) {
  Result<PeriodList> periods = load_periods(files, folder);
  if (!periods) return periods.problem();
  const PeriodList& list = periods.value();

  MatrixSet set;
  for (int k = 0; k < list.count; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    // The name comes from the entry's text as written, not from its number, so an entry 086400
    // opens 086400.ILW.
    const std::filesystem::path path = folder / matrix_file_field(list.names[slot]).file_name();
    const std::unique_ptr<InputFile> file = files.open_input(path.string());
    if (!file) return about(path, "the matrix file cannot be opened (a missing file, a folder or no data)");
    const MatrixRead matrix = read_matrix([&file](char* out, std::size_t size) { return file->read(out, size); });
    switch (matrix.outcome) {
      case MatrixRead::Outcome::read:
        break;
      case MatrixRead::Outcome::too_short:
        return about(path, "the matrix file is shorter than its 64 bytes");
      case MatrixRead::Outcome::read_error:
        return about(path, "the matrix file cannot be read");
    }
    set.entries.push_back({list.periods[slot], path.filename().string(), matrix.matrix});
  }
  return set;
}

// The periods must differ from each other, since two equal ones would add the same path twice.
void add_matrix_folder(FileSet& files, const std::filesystem::path& folder, const MatrixSet& set) {
  std::vector<long> periods;
  for (const PeriodMatrix& entry : set.entries) periods.push_back(entry.period_s);
  files.add(folder / kPeriodListName, period_list_text(periods));
  for (const PeriodMatrix& entry : set.entries) {
    const auto bytes = encode_matrix(entry.section_W_per_K);
    // The size is passed because the bytes may hold zeros, which would otherwise end the string
    // early.
    files.add(folder / matrix_file_name(entry.period_s),
              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
}

}  // namespace heatcap
