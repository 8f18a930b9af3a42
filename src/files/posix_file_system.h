#pragma once

#include "files/file_system.h"

namespace heatcap {

/// The files of the working directory, opened by name.
///
/// Opening never waits for another process: every file is opened without
/// blocking. A result file that is a FIFO without a reader cannot be opened.
/// An input file that is not a regular file (a FIFO, a socket, a terminal,
/// a device) is read as far as it holds data; one that holds none when it
/// is opened (a FIFO without a writer or whose writer has written nothing
/// yet, /dev/null) cannot be opened. Once opened, reads and writes go at the
/// pace of the process at the other end.
class PosixFileSystem : public FileSystem {
 public:
  /// The set committed on the disk, folder by folder in one step.
  Status write_set(const FileSet& set) override;

 protected:
  std::unique_ptr<InputFile> open_existing(const std::string& name) override;
  std::unique_ptr<OutputFile> open_or_create(const std::string& name) override;

 private:
  std::unique_ptr<InputFile> refused(int error);
};

}  // namespace heatcap
