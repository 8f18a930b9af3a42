#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/descriptor.h"

namespace heatcap {

/// A lock on a folder, held while the object lives. Writers of a folder
/// take it exclusively, readers shared. The lock is on the folder itself,
/// and a folder replaced while waiting for it is locked anew, so that the
/// holder knows the folder it locked is the one its name names.
class FolderLock {
 public:
  enum class Kind { shared, exclusive };
  static Result<FolderLock> take(const std::filesystem::path& folder, Kind kind);

 private:
  explicit FolderLock(FileHandle handle) : handle_(std::move(handle)) {}
  FileHandle handle_;
};

/// Files of one run that appear together or not at all.
///
/// The files of one folder change in one step where the folder allows it:
/// they are written into a fresh hidden folder beside it, every other
/// entry of the folder is linked there too, and the two folders are
/// exchanged (renameat2 with RENAME_EXCHANGE). A reader that holds the
/// folder open (its working directory, or FolderLock) sees the old files
/// or the new ones, never some of each. A folder that cannot be exchanged
/// (the working directory, a mount point, one that holds folders, a file
/// system without the exchange) gets its files renamed one by one under
/// its lock, with the earlier files put back on a failure.
///
/// Writers of one folder take turns (FolderLock), and so do the commits of
/// one process; temporaries have random names and are created exclusively,
/// never through a link; SIGINT and SIGTERM during the commit remove what
/// the commit made before the signal ends the process.
class FileSet {
 public:
  /// Adds a file of the set; `path` names the file itself. Its folder must
  /// exist when the set is committed, or be one given to make_folder.
  void add(std::filesystem::path path, std::string bytes);

  /// A folder the commit makes if it is missing, with its missing parents;
  /// a commit that fails removes every folder it made.
  void make_folder(std::filesystem::path folder);

  /// Writes the set. A file named twice (in any spelling) is a usage
  /// problem and nothing is written. On any other failure the problem says
  /// why ("cannot write DIR/NAME: No space left on device"), and every file
  /// and folder is as it was before the call.
  Status commit();

 private:
  struct Entry {
    std::filesystem::path path;
    std::string bytes;
  };
  std::vector<Entry> entries_;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace heatcap
