#pragma once

// The files of a run held in memory, for unit tests and the whole-run fuzz
// targets: no working directory, no real files. Failures of the real file
// system can be laid on a file: reads that fail, writes that fail (a full
// disk), a refused open, an open that runs out of memory. A set of files
// is written all or none, as on the disk.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_set.h"
#include "files/file_system.h"

namespace heatcap::fakes {

class MemoryFileSystem : public FileSystem {
 public:
  /// Lays a file; its folder must have been laid first when its name has one.
  void add_file(const std::string& name, std::string bytes) { entry(name).bytes = std::move(bytes); }

  /// Lays a folder: a name that cannot be opened as a file, and a folder for
  /// the names below it ("folder/name").
  void add_folder(const std::string& name) { folders_.insert(name); }

  /// Reads of the file fail once `offset` bytes of it have been read.
  void fail_reads_at(const std::string& name, std::size_t offset) { entry(name).fail_reads_at = offset; }

  /// Every write to the file fails with `error` (ENOSPC: the disk is full).
  void fail_writes(const std::string& name, int error) { entry(name).write_error = error; }

  /// Opening the file is refused, as for a file without permission.
  void refuse(const std::string& name) { entry(name).refused = true; }

  /// Opening the file runs out of memory.
  void exhaust_memory_at(const std::string& name) { entry(name).exhausts_memory = true; }

  bool exists(const std::string& name) const { return files_.count(name) != 0; }

  /// The bytes of a file; empty when there is none.
  const std::string& contents(const std::string& name) const {
    static const std::string none;
    const auto found = files_.find(name);
    return found == files_.end() ? none : found->second->bytes;
  }

  /// Every file, in name order.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& [name, file] : files_) all.push_back(name);
    return all;
  }

  /// Every folder, laid or made by a set, in name order.
  std::vector<std::string> folder_names() const { return {folders_.begin(), folders_.end()}; }

  /// The set is checked whole before a byte is written: each file once, in
  /// a folder that is laid or that the set makes, not a folder itself, not
  /// refused and without a failing write laid on it. Only a set that passes
  /// is written, with the folders it makes.
  Status write_set(const FileSet& set) override {
    std::set<std::string> made;
    for (const std::filesystem::path& folder : set.folders()) {
      for (std::filesystem::path path = normal(folder); !path.empty() && path != path.parent_path();
           path = path.parent_path()) {
        const std::string name = path.generic_string();
        if (name == "." || folders_.count(name) != 0) break;
        if (files_.count(name) != 0) return bad_input(failure("make folder", path, EEXIST));
        made.insert(name);
      }
    }
    std::map<std::string, const std::filesystem::path*> seen;
    for (const FileSet::Entry& file : set.files()) {
      const std::string name = normal(file.path).generic_string();
      if (const auto [at, added] = seen.emplace(name, &file.path); !added) {
        return usage_problem(file.path.string() + " names the same file as " + at->second->string() +
                             "; a run writes each file once");
      }
      const std::string last = file.path.filename().string();
      if (last.empty() || last == "." || last == ".." || folders_.count(name) != 0 || made.count(name) != 0) {
        return bad_input(failure("write", file.path, EISDIR));
      }
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos && folders_.count(name.substr(0, slash)) == 0 &&
          made.count(name.substr(0, slash)) == 0) {
        return bad_input(failure("write", file.path, ENOENT));
      }
      if (const auto found = files_.find(name); found != files_.end()) {
        if (!may_open(*found->second)) return bad_input(failure("write", file.path, EACCES));
        if (found->second->write_error != 0) return bad_input(failure("write", file.path, found->second->write_error));
      }
    }
    folders_.insert(made.begin(), made.end());
    for (const FileSet::Entry& file : set.files()) entry(normal(file.path).generic_string()).bytes = file.bytes;
    return {};
  }

  /// The files open at this moment, in name order.
  std::vector<std::string> open_files() const {
    std::vector<std::string> open;
    for (const auto& [name, file] : files_) {
      if (file->open_count > 0) open.push_back(name);
    }
    return open;
  }

 protected:
  std::unique_ptr<InputFile> open_existing(const std::string& name) override {
    const auto found = files_.find(name);
    if (folders_.count(name) != 0) return refused(EISDIR);
    if (found == files_.end() || !folder_exists(name)) return refused(ENOENT);
    if (!may_open(*found->second)) return refused(EACCES);
    return std::make_unique<Input>(found->second);
  }

  std::unique_ptr<OutputFile> open_or_create(const std::string& name) override {
    if (folders_.count(name) != 0 || !folder_exists(name)) return nullptr;
    const auto found = files_.find(name);
    if (found != files_.end() && !may_open(*found->second)) return nullptr;
    return std::make_unique<Output>(found != files_.end() ? found->second : shared_entry(name));
  }

 private:
  struct Entry {
    std::string bytes;
    std::size_t fail_reads_at = std::string::npos;
    int write_error = 0;
    bool refused = false;
    bool exhausts_memory = false;
    int open_count = 0;
  };

  class Input : public InputFile {
   public:
    explicit Input(std::shared_ptr<Entry> file) : file_(std::move(file)) { ++file_->open_count; }
    ~Input() override { --file_->open_count; }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    long read(char* out, std::size_t size) override {
      if (position_ >= file_->fail_reads_at) return -1;
      const std::size_t left = file_->bytes.size() - std::min(position_, file_->bytes.size());
      const std::size_t count = std::min({size, left, file_->fail_reads_at - position_});
      file_->bytes.copy(out, count, position_);
      position_ += count;
      return static_cast<long>(count);
    }
    bool rewind() override {
      position_ = 0;
      return true;
    }

   private:
    std::shared_ptr<Entry> file_;
    std::size_t position_ = 0;
  };

  class Output : public OutputFile {
   public:
    explicit Output(std::shared_ptr<Entry> file) : file_(std::move(file)) { ++file_->open_count; }
    ~Output() override { --file_->open_count; }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    int cut() override {
      if (file_->write_error == 0) file_->bytes.clear();
      return 0;
    }
    int write(std::string_view bytes) override {
      if (file_->write_error != 0) return file_->write_error;
      file_->bytes += bytes;
      return 0;
    }

   private:
    std::shared_ptr<Entry> file_;
  };

  /// A name as the set spells it, without "." steps or a closing "/".
  static std::filesystem::path normal(const std::filesystem::path& path) {
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.empty() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
  }
  static std::string failure(const char* what, const std::filesystem::path& path, int error) {
    return std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(error);
  }

  std::shared_ptr<Entry> shared_entry(const std::string& name) {
    std::shared_ptr<Entry>& file = files_[name];
    if (!file) file = std::make_shared<Entry>();
    return file;
  }
  Entry& entry(const std::string& name) { return *shared_entry(name); }

  std::unique_ptr<InputFile> refused(int error) {
    note_open_error(error);
    return nullptr;
  }

  bool may_open(const Entry& file) const {
    if (file.exhausts_memory) throw std::bad_alloc();
    return !file.refused;
  }

  /// The folder of a name with a "/" must have been laid; no other folder
  /// exists, not even "." or "..".
  bool folder_exists(const std::string& name) const {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos || folders_.count(name.substr(0, slash)) != 0;
  }

  std::map<std::string, std::shared_ptr<Entry>> files_;
  std::set<std::string> folders_;
};

}  // namespace heatcap::fakes
