#include "files/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string_view>

namespace heatcap {
namespace {

namespace fs = std::filesystem;

std::string failure(const char* what, const fs::path& path, int error) {
  return std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error);
}

/// Why a new folder or file could not be made at `path` ("make folder",
/// "folders"; "write", "files"), in words that say what happened where the
/// system's own would mislead: a folder whose file system makes nothing in
/// it (/proc answers "No such file or directory" for its own folder, /sys
/// "Operation not permitted"), a read-only file system, a folder this user
/// may not write in.
std::string creation_failure(const char* action, const char* things, const fs::path& path, int error) {
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ignored;
  if (fs::is_directory(parent, ignored)) {
    const std::string start = std::string("cannot ") + action + " " + path.string() + ": ";
    switch (error) {
      case ENOENT:
      case EPERM:
        return start + "the file system of " + parent.string() + " takes no new " + things + " (" +
               std::strerror(error) + ")";
      case EROFS:
        return start + parent.string() + " is on a read-only file system";
      case EACCES:
        return start + "no permission to write in " + parent.string();
      default:
        break;
    }
  }
  return failure(action, path, error);
}

/// A hidden name beside `name` that no other run picks: ".NAME.heatcap-" and
/// twelve random letters and digits. NAME is cut, at a character of UTF-8,
/// so that the hidden name is no longer than a name may be (NAME_MAX): a
/// file of a legal name must not fail for its temporary's.
std::string hidden_name(const std::string& name) {
  unsigned char bytes[12];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device device;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static constexpr std::string_view kMark = ".heatcap-";
  constexpr std::size_t kRoom = NAME_MAX - 1 - kMark.size() - sizeof bytes;
  std::size_t kept = std::min(name.size(), kRoom);
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  std::string text = "." + name.substr(0, kept) + std::string(kMark);
  for (const unsigned char byte : bytes) text += kDigits[byte % 36];
  return text;
}

// ---------------------------------------------------------------------------
// What a signal must remove. The commit records a temporary before it
// creates it and a folder once it has made it; the handler removes what is
// recorded, newest first, and ends the process with the signal. While the
// commit swaps folders or puts files in place (a few system calls), the
// handler only notes the signal, and the commit raises it once the folder
// is whole again.

struct Leftover {
  std::string path;
  bool folder = false;
};

std::vector<Leftover> g_leftovers;  // storage reserved before an entry is published
std::atomic<std::size_t> g_leftover_count{0};
std::atomic<int> g_holding{0};
std::atomic<int> g_held_signal{0};
struct sigaction g_earlier_int, g_earlier_term;

static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void remove_leftovers() {
  for (std::size_t n = g_leftover_count.load(); n > 0; --n) {
    const Leftover& leftover = g_leftovers[n - 1];
    if (leftover.folder) {
      ::rmdir(leftover.path.c_str());
    } else {
      ::unlink(leftover.path.c_str());
    }
  }
  g_leftover_count.store(0);
}

void end_with(int signal_number) {
  ::sigaction(SIGINT, &g_earlier_int, nullptr);
  ::sigaction(SIGTERM, &g_earlier_term, nullptr);
  ::raise(signal_number);
}

extern "C" void on_ending_signal(int signal_number) {
  if (g_holding.load() != 0) {
    g_held_signal.store(signal_number);
    return;
  }
  remove_leftovers();
  end_with(signal_number);
}

/// Defers SIGINT and SIGTERM while the object lives.
class Hold {
 public:
  Hold() { g_holding.fetch_add(1); }
  ~Hold() {
    if (g_holding.fetch_sub(1) == 1) {
      if (const int held = g_held_signal.exchange(0); held != 0) on_ending_signal(held);
    }
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

void record(std::string path, bool folder) {
  const std::size_t count = g_leftover_count.load();
  if (count == g_leftovers.size()) {
    const Hold hold;  // the vector may move its strings
    g_leftovers.resize(std::max<std::size_t>(16, 2 * count));
  }
  g_leftovers[count] = {std::move(path), folder};
  g_leftover_count.store(count + 1);
}

/// The handlers for the time of one commit; a signal the process ignores
/// stays ignored.
class SignalCleanup {
 public:
  SignalCleanup() {
    g_leftover_count.store(0);
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    install(SIGINT, action, g_earlier_int);
    install(SIGTERM, action, g_earlier_term);
  }
  ~SignalCleanup() {
    const Hold hold;
    g_leftover_count.store(0);
    ::sigaction(SIGINT, &g_earlier_int, nullptr);
    ::sigaction(SIGTERM, &g_earlier_term, nullptr);
  }
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

 private:
  static void install(int signal_number, const struct sigaction& action, struct sigaction& earlier) {
    ::sigaction(signal_number, nullptr, &earlier);
    if (earlier.sa_handler != SIG_IGN) ::sigaction(signal_number, &action, nullptr);
  }
};

// ---------------------------------------------------------------------------

/// Creates a new file (never opening one that exists or a link) and writes
/// and syncs it; 0 or the errno of the failure.
int write_new_file(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  const FileHandle file(fd);
  if (const int error = write_fully(fd, bytes); error != 0) return error;
  if (::fsync(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const FileHandle handle(fd);
  ::fsync(fd);
}

/// The names in a folder but "." and ".."; nullopt if it cannot be listed.
std::optional<std::vector<std::pair<std::string, bool>>> folder_names(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::pair<std::string, bool>> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status {};
      is_folder = ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
    }
    names.emplace_back(name, is_folder);
  }
  ::closedir(dir);
  return names;
}

/// Removes a folder of files (a staging folder: it holds no folders).
void remove_file_folder(const fs::path& folder) {
  if (const auto names = folder_names(folder)) {
    for (const auto& [name, is_folder] : *names) ::unlink((folder / name).c_str());
  }
  ::rmdir(folder.c_str());
}

bool exchange_folders(const fs::path& a, const fs::path& b, int& error) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  error = errno;
  return false;
}

struct Item {
  fs::path path;
  const std::string* bytes;
};

/// One folder of the set and how its files go in.
struct Target {
  fs::path real;  // the folder, every link resolved
  std::vector<const Item*> items;
  std::optional<FolderLock> lock;

  bool swap = false;  // in one step, through `staging`
  fs::path staging;   // the new folder until the exchange, the earlier one after it

  std::vector<fs::path> temporaries;  // one by one: beside each file
  std::vector<fs::path> kept;         // the earlier file under a second name, or empty
  std::size_t placed = 0;             // files in place (one by one) or 1 once exchanged
};

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

/// Prepares `target` to change in one step: a staging folder beside it
/// with the new files and links to every other entry. False when the
/// folder cannot be exchanged; the problem is set when writing failed.
bool stage(Target& target, const fs::path& working, std::optional<Problem>& problem) {
  const fs::path& folder = target.real;
  if (folder == working || !folder.has_relative_path()) return false;
  struct stat own {
  }, parent{};
  if (::stat(folder.c_str(), &own) != 0 || ::stat(folder.parent_path().c_str(), &parent) != 0) return false;
  if (own.st_dev != parent.st_dev) return false;  // a mount point
  const auto names = folder_names(folder);
  if (!names) return false;
  std::set<std::string> own_names;
  for (const Item* item : target.items) own_names.insert(item->path.filename().string());
  for (const auto& [name, is_folder] : *names) {
    if (is_folder) return false;
  }

  for (int attempt = 0; attempt < 16 && target.staging.empty(); ++attempt) {
    const fs::path staging = folder.parent_path() / hidden_name(folder.filename().string());
    const Hold hold;
    if (::mkdir(staging.c_str(), 0700) == 0) {
      record(staging.string(), true);
      target.staging = staging;
    } else if (errno != EEXIST) {
      return false;  // a parent folder this user cannot write in
    }
  }
  if (target.staging.empty()) return false;
  auto give_up = [&target] {
    remove_file_folder(target.staging);
    target.staging.clear();
    return false;
  };
  {
    // Some file systems cannot exchange; try it on two empty folders.
    const Hold hold;
    const fs::path a = target.staging / "a", b = target.staging / "b";
    int error = 0;
    const bool exchanges =
        ::mkdir(a.c_str(), 0700) == 0 && ::mkdir(b.c_str(), 0700) == 0 && exchange_folders(a, b, error);
    ::rmdir(a.c_str());
    ::rmdir(b.c_str());
    if (!exchanges) return give_up();
  }
  for (const auto& [name, is_folder] : *names) {
    if (own_names.count(name) != 0 || name.find(".heatcap-") != std::string::npos) continue;
    const fs::path link = target.staging / name;
    record(link.string(), false);
    if (::link((folder / name).c_str(), link.c_str()) != 0) return give_up();  // e.g. protected hard links
  }
  for (const Item* item : target.items) {
    const fs::path file = target.staging / item->path.filename();
    record(file.string(), false);
    if (const int error = write_new_file(file, *item->bytes); error != 0) {
      give_up();
      problem = bad_input(failure("write", item->path, error));
      return false;
    }
  }
  ::chmod(target.staging.c_str(), own.st_mode & 07777);
  sync_folder(target.staging);
  target.swap = true;
  return true;
}

/// Writes each file of `target` under a temporary name beside it.
std::optional<Problem> write_beside(Target& target) {
  for (const Item* item : target.items) {
    int error = EEXIST;
    fs::path temporary;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
      temporary = target.real / hidden_name(item->path.filename().string());
      record(temporary.string(), false);
      error = write_new_file(temporary, *item->bytes);
      if (error != 0 && error != EEXIST) ::unlink(temporary.c_str());
    }
    if (error != 0) return bad_input(creation_failure("write", "files", item->path, error));
    target.temporaries.push_back(temporary);
  }
  return std::nullopt;
}

/// Puts the new files of `target` in place; the problem if one cannot be.
std::optional<Problem> place(Target& target) {
  if (target.swap) {
    int error = 0;
    if (!exchange_folders(target.staging, target.real, error)) return bad_input(failure("replace", target.real, error));
    target.placed = 1;
    sync_folder(target.real.parent_path());
    return std::nullopt;
  }
  target.kept.assign(target.items.size(), fs::path());
  for (; target.placed < target.items.size(); ++target.placed) {
    const fs::path& path = target.items[target.placed]->path;
    const fs::path file = target.real / path.filename();
    // The earlier file stays reachable under a second name until the whole
    // set is in place, so that a failure can put it back.
    for (int attempt = 0; attempt < 16; ++attempt) {
      const fs::path backup = target.real / hidden_name(path.filename().string());
      if (::link(file.c_str(), backup.c_str()) == 0) {
        record(backup.string(), false);
        target.kept[target.placed] = backup;
        break;
      }
      if (errno == ENOENT) break;
      if (errno != EEXIST) {
        const int error = errno;
        std::error_code ignored;
        return bad_input(fs::is_directory(file, ignored) ? failure("replace", path, EISDIR)
                                                         : failure("keep", path, error));
      }
    }
    if (::rename(target.temporaries[target.placed].c_str(), file.c_str()) != 0) {
      return bad_input(failure("rename to", path, errno));
    }
  }
  return std::nullopt;
}

/// Undoes place(), as far as it went.
void put_back(Target& target) {
  if (target.swap) {
    int error = 0;
    if (target.placed == 1) exchange_folders(target.staging, target.real, error);
    return;
  }
  for (std::size_t i = 0; i < target.placed; ++i) {
    const fs::path file = target.real / target.items[i]->path.filename();
    if (!target.kept[i].empty()) {
      ::rename(target.kept[i].c_str(), file.c_str());
    } else {
      ::unlink(file.c_str());
    }
  }
}

/// Removes what is left of the earlier folder or files, or of the new ones.
void tidy(Target& target) {
  if (!target.staging.empty()) remove_file_folder(target.staging);
  for (const fs::path& temporary : target.temporaries) ::unlink(temporary.c_str());
  for (const fs::path& backup : target.kept) {
    if (!backup.empty()) ::unlink(backup.c_str());
  }
}

}  // namespace

Result<FolderLock> FolderLock::take(const std::filesystem::path& folder, Kind kind) {
  for (;;) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return bad_input(failure("lock", folder, errno));
    FileHandle handle(fd);
    while (::flock(fd, kind == Kind::shared ? LOCK_SH : LOCK_EX) != 0) {
      if (errno != EINTR) return bad_input(failure("lock", folder, errno));
    }
    // A writer may have put another folder in its place while this waited.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(folder.c_str(), &named) == 0 && same_file(held, named)) {
      return FolderLock(std::move(handle));
    }
  }
}

void FileSet::add(std::filesystem::path path, std::string bytes) {
  entries_.push_back({std::move(path), std::move(bytes)});
}

void FileSet::make_folder(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }

Status FileSet::commit() const {
  // The signal handlers and the record of what a signal must remove belong
  // to the process: commits from several threads take turns, or one would
  // put back the handler another installed and leave it behind.
  static std::mutex one_commit_at_a_time;
  const std::lock_guard<std::mutex> turn(one_commit_at_a_time);

  // Every file once, whatever the spelling: a second write would replace
  // the first, and putting back the earlier files would go wrong.
  std::vector<Item> items;
  std::map<fs::path, const fs::path*> seen;
  for (const Entry& entry : entries_) {
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::absolute(entry.path, error), error);
    if (error) key = fs::absolute(entry.path).lexically_normal();
    if (const auto [at, added] = seen.emplace(key, &entry.path); !added) {
      return usage_problem(entry.path.string() + " names the same file as " + at->second->string() +
                           "; a run writes each file once");
    }
    const std::string name = entry.path.filename().string();
    if (name.empty() || name == "." || name == "..") return bad_input(failure("write", entry.path, EISDIR));
    items.push_back({entry.path, &entry.bytes});
  }

  const SignalCleanup cleanup;
  std::vector<Target> targets;
  std::optional<Problem> problem;
  auto fail = [&]() -> Status {
    for (Target& target : targets) tidy(target);
    remove_leftovers();  // the folders this commit made, and any temporary left
    return *problem;
  };

  for (const fs::path& folder : folders_) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
      const Hold hold;
      if (::mkdir(p->c_str(), 0777) == 0) {
        record(p->string(), true);
      } else if (errno != EEXIST) {
        problem = bad_input(creation_failure("make folder", "folders", *p, errno));
        return fail();
      }
    }
  }

  std::map<fs::path, std::size_t> by_folder;
  for (const Item& item : items) {
    std::error_code error;
    const fs::path parent = item.path.has_parent_path() ? item.path.parent_path() : fs::path(".");
    const fs::path real = fs::canonical(parent, error);
    if (error) {
      problem = bad_input(failure("write", item.path, error.value()));
      return fail();
    }
    const auto [at, added] = by_folder.emplace(real, targets.size());
    if (added) {
      targets.emplace_back();
      targets.back().real = real;
    }
    targets[at->second].items.push_back(&item);
  }
  // Locks in the order of the folders' names, so that two runs never wait
  // for each other.
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.real < b.real; });
  for (Target& target : targets) {
    Result<FolderLock> lock = FolderLock::take(target.real, FolderLock::Kind::exclusive);
    if (!lock) {
      problem = lock.problem();
      return fail();
    }
    target.lock.emplace(std::move(lock).value());
  }

  std::error_code error;
  const fs::path working = fs::canonical(fs::current_path(error), error);
  for (Target& target : targets) {
    if (!stage(target, working, problem)) {
      if (!problem) problem = write_beside(target);
    }
    if (problem) return fail();
  }

  const Hold hold;
  std::size_t placed = 0;
  for (; placed < targets.size(); ++placed) {
    problem = place(targets[placed]);
    if (problem) break;
  }
  if (problem) {
    for (std::size_t i = std::min(placed + 1, targets.size()); i-- > 0;) put_back(targets[i]);
    return fail();
  }
  for (Target& target : targets) {
    target.temporaries.clear();  // they are the files now
    tidy(target);
  }
  g_leftover_count.store(0);  // the folders made stay
  return Status();
}

}  // namespace heatcap
