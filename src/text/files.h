#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "files/descriptor.h"
#include "files/file_system.h"
#include "text/channel.h"
#include "text/line_source.h"

namespace heatcap {

/// A standard stream as a byte sink.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  int write_all(std::string_view bytes) override { return write_fully(fd_, bytes); }

 private:
  int fd_;
};

/// Lines from a file descriptor: the console's standard input.
class DescriptorLineSource : public LineSource {
 public:
  DescriptorLineSource(int fd, LineSplitter::Limits limits) : fd_(fd), splitter_(limits) {}
  LineStatus next_line(std::string& line) override {
    return splitter_.next_line(line, [this](char* out, std::size_t size) { return read_some(fd_, out, size); });
  }

 private:
  int fd_;
  LineSplitter splitter_;
};

/// The longest record of an input text file, in characters before its line
/// end: far above any period list, and a bound on the memory that a file
/// without line ends (a link to /dev/zero) can take.
inline constexpr std::size_t kMaxFileRecord = std::size_t{1} << 20;

/// A text file read record by record, such as the period list. A record
/// longer than kMaxFileRecord is reported as LineStatus::record_too_long.
class InputTextFile : public RewindableLineSource {
 public:
  /// nullptr when the file cannot be opened.
  static std::unique_ptr<InputTextFile> open(FileSystem& files, const std::string& name);

  LineStatus next_line(std::string& line) override;
  /// Back to the first record; false when the file cannot go back.
  bool rewind() override;
  const std::string& name() const { return name_; }

 private:
  InputTextFile(std::string name, std::unique_ptr<InputFile> file)
      : name_(std::move(name)), file_(std::move(file)), splitter_({.max_length = kMaxFileRecord}) {}
  std::string name_;
  std::unique_ptr<InputFile> file_;
  LineSplitter splitter_;
};

/// A result file: created when missing, reused when present, cut at its
/// start by the first record written, so that it holds exactly the records
/// of this run. Every record goes to the file at once.
class OutputTextFile : public RecordChannel {
 public:
  /// nullptr when the file cannot be opened for writing.
  static std::unique_ptr<OutputTextFile> open(FileSystem& files, const std::string& name);
  void put(const Statement& statement) override;
  const std::string& name() const { return name_; }

 private:
  OutputTextFile(std::string name, std::unique_ptr<OutputFile> file) : name_(std::move(name)), file_(std::move(file)) {}
  std::string name_;
  std::unique_ptr<OutputFile> file_;
  bool cut_pending_ = true;
};

}  // namespace heatcap
