#include "files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/descriptor.h"

namespace heatcap {
namespace {

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(FileHandle handle) : handle_(std::move(handle)) {}

  long read(char* out, std::size_t size) override { return read_some(handle_.get(), out, size); }
  bool rewind() override { return ::lseek(handle_.get(), 0, SEEK_SET) == 0; }

 private:
  FileHandle handle_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(FileHandle handle) : handle_(std::move(handle)) {}

  int cut() override {
    // Devices such as /dev/full cannot be cut; only regular files are.
    struct stat status {};
    if (::fstat(handle_.get(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return ::ftruncate(handle_.get(), 0) == 0 ? 0 : errno;
  }

  int write(std::string_view bytes) override { return write_fully(handle_.get(), bytes); }

 private:
  FileHandle handle_;
};

}  // namespace

std::unique_ptr<InputFile> PosixFileSystem::open_existing(const std::string& name) {
  FileHandle handle(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!handle) return nullptr;
  struct stat status {};
  if (::fstat(handle.get(), &status) != 0 || S_ISDIR(status.st_mode)) return nullptr;
  return std::make_unique<PosixInputFile>(std::move(handle));
}

std::unique_ptr<OutputFile> PosixFileSystem::open_or_create(const std::string& name) {
  FileHandle handle(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!handle) return nullptr;
  return std::make_unique<PosixOutputFile>(std::move(handle));
}

}  // namespace heatcap
