#pragma once

#include <cstddef>
#include <string_view>

namespace heatcap {

/// An open file descriptor, closed when the owner goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();

 private:
  int fd_ = -1;
};

/// Reads up to `size` bytes, retrying after interruptions; -1 on error.
long read_some(int fd, char* out, std::size_t size);

/// Writes every byte; returns 0 or the errno of the failure.
int write_fully(int fd, std::string_view bytes);

}  // namespace heatcap
