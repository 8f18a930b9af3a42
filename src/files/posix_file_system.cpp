#include "files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "files/descriptor.h"
#include "files/file_set.h"

namespace heatcap {
namespace {

/// Clears O_NONBLOCK once the file is open: from then on the file is read
/// or written like any other. A regular file never blocks and keeps it.
bool make_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(FileHandle handle) : handle_(std::move(handle)) {}

  int descriptor() const { return handle_.get(); }

  /// Takes the first bytes of a file that is not a regular file, still
  /// without blocking; false when it holds none now or is at its end.
  bool take_first_bytes() {
    first_.resize(4096);
    const long count = read_some(handle_.get(), first_.data(), first_.size());
    if (count < 0) {
      const int error = errno;
      first_.clear();
      if (error == EAGAIN || error == EWOULDBLOCK) return false;
      first_failed_ = true;  // reported by the first read
      return true;
    }
    first_.resize(static_cast<std::size_t>(count));
    return count > 0;
  }

  long read(char* out, std::size_t size) override {
    if (first_failed_) {
      first_failed_ = false;
      return -1;
    }
    if (first_taken_ < first_.size()) {
      const std::size_t count = std::min(size, first_.size() - first_taken_);
      first_.copy(out, count, first_taken_);
      first_taken_ += count;
      return static_cast<long>(count);
    }
    return read_some(handle_.get(), out, size);
  }

  bool rewind() override {
    if (::lseek(handle_.get(), 0, SEEK_SET) != 0) return false;
    first_.clear();
    first_taken_ = 0;
    first_failed_ = false;
    return true;
  }

 private:
  FileHandle handle_;
  std::string first_;  // bytes taken at the open, served before any others
  std::size_t first_taken_ = 0;
  bool first_failed_ = false;
};

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(FileHandle handle, bool regular) : handle_(std::move(handle)), regular_(regular) {}

  int cut() override {
    // Devices such as /dev/full cannot be cut; only regular files are.
    if (!regular_) return 0;
    return ::ftruncate(handle_.get(), 0) == 0 ? 0 : errno;
  }

  int write(std::string_view bytes) override { return write_fully(handle_.get(), bytes); }

 private:
  FileHandle handle_;
  bool regular_;
};

}  // namespace

std::unique_ptr<InputFile> PosixFileSystem::refused(int error) {
  note_open_error(error);
  return nullptr;
}

std::unique_ptr<InputFile> PosixFileSystem::open_existing(const std::string& name) {
  FileHandle handle(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!handle) return refused(errno);
  struct stat status {};
  if (::fstat(handle.get(), &status) != 0) return refused(errno);
  if (S_ISDIR(status.st_mode)) return refused(EISDIR);
  auto file = std::make_unique<PosixInputFile>(std::move(handle));
  if (!S_ISREG(status.st_mode) && (!file->take_first_bytes() || !make_blocking(file->descriptor()))) {
    return refused(EAGAIN);
  }
  return file;
}

std::unique_ptr<OutputFile> PosixFileSystem::open_or_create(const std::string& name) {
  // A FIFO without a reader fails here with ENXIO instead of waiting for one.
  FileHandle handle(::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!handle) return nullptr;
  struct stat status {};
  if (::fstat(handle.get(), &status) != 0) return nullptr;
  const bool regular = S_ISREG(status.st_mode);
  if (!regular && !make_blocking(handle.get())) return nullptr;
  return std::make_unique<PosixOutputFile>(std::move(handle), regular);
}

Status PosixFileSystem::write_set(const FileSet& set) { return set.commit(); }

}  // namespace heatcap
