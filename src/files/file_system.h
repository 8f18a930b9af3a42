#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace heatcap {

class FileSet;

/// An input file opened for reading, its bytes from the start.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Up to `size` bytes into `out`: their count, 0 at the end of the file,
  /// -1 when the file cannot be read.
  virtual long read(char* out, std::size_t size) = 0;
  /// Back to the first byte; false when the file cannot go back (a FIFO).
  virtual bool rewind() = 0;
};

/// A result file opened for writing. What it held before stays until it is
/// cut.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Cuts the file off at its start; a device that cannot be cut is left as
  /// it is. Returns 0 or the errno of the failure.
  virtual int cut() = 0;
  /// Writes every byte after those written before; returns 0 or the errno
  /// of the failure.
  virtual int write(std::string_view bytes) = 0;
};

/// The files of a run, by name: the working directory of the program, or
/// files held in memory by the tests. The run opens its files only here.
///
/// A name that cannot name a file (empty, or holding a NUL byte, which the
/// system would take as the end of a shorter name) opens nothing, whatever
/// the files are. A "/" is a path separator: the name of a file in a folder.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// An existing file for reading; nullptr when it is missing, refused, a
  /// folder, or not a regular file and without data.
  std::unique_ptr<InputFile> open_input(const std::string& name);

  /// Why the last open_input gave nullptr, as an errno value: ENOENT,
  /// EACCES, EISDIR, EAGAIN for a file that holds no data, EINVAL for a
  /// name that cannot name a file.
  int last_open_error() const { return last_open_error_; }

  /// A result file for writing, created when missing and reused when
  /// present; nullptr when it cannot be opened.
  std::unique_ptr<OutputFile> open_output(const std::string& name);

  /// Writes the files of a set so that they appear together or not at all,
  /// making the set's folders; on a failure every file and folder is as it
  /// was, and the problem says why (see FileSet::commit).
  virtual Status write_set(const FileSet& set) = 0;

 protected:
  virtual std::unique_ptr<InputFile> open_existing(const std::string& name) = 0;
  virtual std::unique_ptr<OutputFile> open_or_create(const std::string& name) = 0;

  /// Keeps why open_existing gives nullptr.
  void note_open_error(int error) { last_open_error_ = error; }

 private:
  int last_open_error_ = 0;
};

/// True for a name that can name a file: not empty and without a NUL byte.
bool can_name_a_file(std::string_view name);

}  // namespace heatcap
