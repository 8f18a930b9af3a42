/*
 * Opens named text files and moves whole records through them: opening passes a nullptr from the
 * file system on, reading runs the file's bytes through the splitter, and writing turns nonzero
 * error numbers into thrown write errors.
 */
#include "text/files.h"

#include "text/run_end.h"

namespace heatcap {

std::unique_ptr<InputTextFile> InputTextFile::open(FileSystem& files, const std::string& name) {
  std::unique_ptr<InputFile> file = files.open_input(name);
  if (!file) return nullptr;
  return std::unique_ptr<InputTextFile>(new InputTextFile(name, std::move(file)));
}

LineStatus InputTextFile::next_line(std::string& line) {
  const LineStatus status =
      splitter_.next_line(line, [this](char* out, std::size_t size) { return file_->read(out, size); });
  // Translated so that a free-form read reports 6408 for an overlong file record instead of 6407.
  return status == LineStatus::too_long ? LineStatus::record_too_long : status;
}

bool InputTextFile::rewind() {
  splitter_.reset();
  return file_->rewind();
}

std::unique_ptr<OutputTextFile> OutputTextFile::open(FileSystem& files, const std::string& name) {
  std::unique_ptr<OutputFile> file = files.open_output(name);
  if (!file) return nullptr;
  return std::unique_ptr<OutputTextFile>(new OutputTextFile(name, std::move(file)));
}

void OutputTextFile::put(const Statement& statement) {
  if (cut_pending_) {
    // Cleared before the attempt, so the cut is tried only once, even when it throws.
    cut_pending_ = false;
    if (const int error = file_->cut(); error != 0) throw write_error(write_error_number(error), name_);
  }
  if (const int error = file_->write(statement.file_bytes()); error != 0) {
    throw write_error(write_error_number(error), name_);
  }
}

}  // namespace heatcap
