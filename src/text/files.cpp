#include "text/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/run_end.h"

namespace heatcap {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void FileHandle::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

bool is_folder(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

FileHandle open_for_reading(const std::string& name) {
  FileHandle handle(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (handle && is_folder(handle.get())) handle.reset();
  return handle;
}

long read_some(int fd, char* out, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, out, size);
    if (count >= 0) return static_cast<long>(count);
    if (errno != EINTR) return -1;
  }
}

int write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

bool DescriptorLineSource::rewind() {
  splitter_.reset();
  return ::lseek(fd_, 0, SEEK_SET) == 0;
}

std::unique_ptr<InputTextFile> InputTextFile::open(const std::string& name) {
  FileHandle handle = open_for_reading(name);
  if (!handle) return nullptr;
  return std::unique_ptr<InputTextFile>(new InputTextFile(name, std::move(handle)));
}

std::unique_ptr<OutputTextFile> OutputTextFile::open(const std::string& name) {
  if (name.empty()) return nullptr;
  FileHandle handle(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!handle) return nullptr;
  return std::unique_ptr<OutputTextFile>(new OutputTextFile(name, std::move(handle)));
}

void OutputTextFile::put(const Statement& statement) {
  if (cut_pending_) {
    cut_pending_ = false;
    // Devices such as /dev/full cannot be cut; only regular files are.
    struct stat status {};
    if (::fstat(handle_.get(), &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(handle_.get(), 0) != 0) {
      throw write_error(write_error_number(errno), name_);
    }
  }
  if (const int error = write_fully(handle_.get(), file_record_bytes(statement)); error != 0) {
    throw write_error(write_error_number(error), name_);
  }
}

}  // namespace heatcap
