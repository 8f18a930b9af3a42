/*
 * Closes descriptors once through their owner and carries reads and writes past interruptions.
 */
#include "files/descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace heatcap {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    // Without this the old descriptor would leak.
    reset();
    fd_ = other.release();
  }
  return *this;
}

void FileHandle::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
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
    // A count of 0 sets no errno; without this exit the loop could spin forever.
    if (count == 0) return ENOSPC;
    // After a short write only the rest goes out next.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

}  // namespace heatcap
