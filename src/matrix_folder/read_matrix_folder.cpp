/*
 * Turns a folder into a matrix set or into the lines that say why it cannot be read. The period
 * list is loaded first, then one matrix file per entry in list order. Both steps write their
 * failures to the same MessageLines, and its being empty is what counts as success, so a new
 * failing path has to put a line there. The first failure ends the reading and drops the entries
 * gathered so far.
 */
#include "matrix_folder/read_matrix_folder.h"

#include "input/matrix_file.h"
#include "input/period_list.h"
#include "report/file_messages.h"
#include "text/file_name_field.h"
#include "text/files.h"
#include "text/run_end.h"

namespace heatcap::matrix_folder {
namespace {

/// Collects heatcap's message records as plain lines: each record without
/// its first character, which is carriage control on heatcap's console.
class MessageLines : public RecordChannel {
 public:
  void put(const Statement& statement) override {
    for (std::size_t i = 0; i < statement.record_count(); ++i) {
      const std::string_view record = statement.record(i);
      // An empty record stays an empty line; substr(1) on it would throw std::out_of_range.
      lines.emplace_back(record.empty() ? record : record.substr(1));
    }
  }
  std::vector<std::string> lines;
};

// Expects at least one line: with an empty message, ok() would report success for an empty set.
FolderRead failed(std::vector<std::string> message) {
  FolderRead read;
  read.message = std::move(message);
  return read;
}

/// The period list, or the message lines of why it cannot be used.
PeriodListLoad load_periods(FileSystem& files, const std::filesystem::path& folder, MessageLines& message) {
  const std::unique_ptr<InputTextFile> file = InputTextFile::open(files, (folder / "PERIODS").string());
  if (!file) {
    write_period_list_not_opened(message);
    return {};
  }
  try {
    PeriodListLoad load = load_period_list(*file, "PERIODS");
    switch (load.outcome) {
      case PeriodListLoad::Outcome::loaded:
        // A list without entries can come back as loaded. Without this message the caller would
        // return an empty set as a success.
        if (load.list.count == 0) write_zeroth_harmonic_missing(message);
        break;
      case PeriodListLoad::Outcome::zeroth_harmonic_missing:
        write_zeroth_harmonic_missing(message);
        break;
      case PeriodListLoad::Outcome::too_many_entries:
        write_period_list_too_long(message);
        break;
    }
    // Returned even after a message was written; the caller looks at the message first and then
    // leaves the list alone.
    return load;
  } catch (const RunError& error) {
    // Added directly and not through put(), which would cut off the "P" as carriage control.
    message.lines.push_back("PERIODS cannot be read: " + error.message);
    return {};
  }
}

}  // namespace

FolderRead read_matrix_folder(FileSystem& files, const std::filesystem::path& folder) {
  MessageLines message;
  const PeriodListLoad load = load_periods(files, folder, message);
  if (!message.lines.empty()) return failed(std::move(message.lines));

  FolderRead read;
  for (int k = 0; k < load.list.count; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    // periods and names are parallel arrays, so one slot gives both the file's name and its
    // period.
    const FileNameField field(load.list.names[slot], ".ILW");
    const std::unique_ptr<InputFile> file = files.open_input((folder / field.file_name()).string());
    if (!file) {
      write_matrix_file_not_opened(message, field.field());
      return failed(std::move(message.lines));
    }
    const MatrixRead matrix = read_matrix([&file](char* out, std::size_t size) { return file->read(out, size); });
    switch (matrix.outcome) {
      case MatrixRead::Outcome::read:
        break;
      case MatrixRead::Outcome::too_short:
        write_matrix_file_too_short(message, field.field());
        return failed(std::move(message.lines));
      case MatrixRead::Outcome::read_error:
        write_matrix_file_unreadable(message, field.field());
        return failed(std::move(message.lines));
    }
    read.set.entries.push_back({load.list.periods[slot], field.file_name(), matrix.matrix});
  }
  return read;
}

}  // namespace heatcap::matrix_folder
