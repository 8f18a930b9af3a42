#include "files/file_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace heatcap {
namespace {

namespace fs = std::filesystem;

fs::path beside(const fs::path& path, const char* suffix) {
  return path.parent_path() / ("." + path.filename().string() + suffix + std::to_string(::getpid()));
}

std::string failure(const char* what, const fs::path& path, int error) {
  return std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error);
}

/// Writes and syncs the whole file; 0 or the errno of the failure.
int write_whole_file(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = count < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(count);
  }
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

void FileSet::add(std::filesystem::path path, std::string bytes) {
  entries_.push_back({std::move(path), std::move(bytes)});
}

Status FileSet::commit() {
  std::vector<fs::path> written;
  auto remove_written = [&written] {
    for (const fs::path& path : written) ::unlink(path.c_str());
  };
  for (const Entry& entry : entries_) {
    const fs::path temporary = beside(entry.path, ".new");
    if (const int error = write_whole_file(temporary, entry.bytes); error != 0) {
      ::unlink(temporary.c_str());
      remove_written();
      return bad_input(failure("write", entry.path, error));
    }
    written.push_back(temporary);
  }

  // An earlier file of a name stays reachable under a second name until the
  // whole set is in place, so that a failed rename can put it back.
  std::vector<fs::path> kept(entries_.size());
  std::size_t renamed = 0;
  std::string reason;
  for (; renamed < entries_.size(); ++renamed) {
    const fs::path& target = entries_[renamed].path;
    const fs::path backup = beside(target, ".old");
    if (::link(target.c_str(), backup.c_str()) == 0) {
      kept[renamed] = backup;
    } else if (errno != ENOENT) {
      const int error = errno;
      reason = fs::is_directory(target) ? failure("replace", target, EISDIR) : failure("keep", target, error);
      break;
    }
    if (::rename(written[renamed].c_str(), target.c_str()) != 0) {
      reason = failure("rename to", target, errno);
      break;
    }
  }
  if (reason.empty()) {
    for (const fs::path& backup : kept) {
      if (!backup.empty()) ::unlink(backup.c_str());
    }
    return Status();
  }
  for (std::size_t i = 0; i <= renamed && i < entries_.size(); ++i) {
    const fs::path& target = entries_[i].path;
    if (!kept[i].empty()) {
      ::rename(kept[i].c_str(), target.c_str());
    } else if (i < renamed) {
      ::unlink(target.c_str());
    }
  }
  for (std::size_t i = renamed; i < written.size(); ++i) ::unlink(written[i].c_str());
  return bad_input(reason);
}

}  // namespace heatcap
