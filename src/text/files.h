#pragma once

#include <memory>
#include <string>

#include "text/channel.h"
#include "text/line_source.h"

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

/// Opens an existing file for reading; an empty handle when it is missing,
/// refused or a folder.
FileHandle open_for_reading(const std::string& name);

/// Reads up to `size` bytes, retrying after interruptions; -1 on error.
long read_some(int fd, char* out, std::size_t size);

/// Writes every byte; returns 0 or the errno of the failure.
int write_fully(int fd, std::string_view bytes);

/// A standard stream as a byte sink.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  int write_all(std::string_view bytes) override { return write_fully(fd_, bytes); }

 private:
  int fd_;
};

/// Lines from a file descriptor (the console, or an input text file).
class DescriptorLineSource : public RewindableLineSource {
 public:
  DescriptorLineSource(int fd, LineSplitter::Limits limits) : fd_(fd), splitter_(limits) {}
  LineStatus next_line(std::string& line) override {
    return splitter_.next_line(line, [this](char* out, std::size_t size) { return read_some(fd_, out, size); });
  }
  /// Back to the first line of a file; false when the file cannot seek.
  bool rewind() override;

 private:
  int fd_;
  LineSplitter splitter_;
};

/// A text file read line by line, such as the period list.
class InputTextFile {
 public:
  static std::unique_ptr<InputTextFile> open(const std::string& name);
  const std::string& name() const { return name_; }
  DescriptorLineSource& lines() { return lines_; }

 private:
  InputTextFile(std::string name, FileHandle handle)
      : name_(std::move(name)), handle_(std::move(handle)), lines_(handle_.get(), {}) {}
  std::string name_;
  FileHandle handle_;
  DescriptorLineSource lines_;
};

/// A result file: created when missing, reused when present, cut at its
/// start by the first record written, so that it holds exactly the records
/// of this run. Every record goes to the file at once.
class OutputTextFile : public RecordChannel {
 public:
  /// nullptr when the file cannot be opened for writing.
  static std::unique_ptr<OutputTextFile> open(const std::string& name);
  void put(const Statement& statement) override;
  const std::string& name() const { return name_; }

 private:
  OutputTextFile(std::string name, FileHandle handle) : name_(std::move(name)), handle_(std::move(handle)) {}
  std::string name_;
  FileHandle handle_;
  bool cut_pending_ = true;
};

}  // namespace heatcap
