#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace heatcap {

enum class LineStatus {
  line,             // a line was taken, without its line end
  end,              // no line left: end of file, closed input, Ctrl-Z line
  error,            // the channel cannot be read
  too_long,         // a line longer than the limit of its splitter
  record_too_long,  // a record of an input text file longer than the bound of file records
};

/// A source of input lines: the console or a text file.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual LineStatus next_line(std::string& line) = 0;
};

/// A text file that can be read again from its first line.
class RewindableLineSource : public LineSource {
 public:
  /// False when the source cannot go back to its start.
  virtual bool rewind() = 0;
};

/// Another source's lines, counted, so that a message can name the line of
/// the value that a read took or failed on. line() is the number of the
/// last line handed out, 1 for the first, 0 before any; a rewind starts the
/// count again.
class CountedLineSource : public RewindableLineSource {
 public:
  explicit CountedLineSource(RewindableLineSource& lines) : lines_(lines) {}
  LineStatus next_line(std::string& line) override {
    const LineStatus status = lines_.next_line(line);
    if (status == LineStatus::line) ++line_;
    return status;
  }
  bool rewind() override {
    line_ = 0;
    return lines_.rewind();
  }
  int line() const { return line_; }

 private:
  RewindableLineSource& lines_;
  int line_ = 0;
};

/// Splits bytes into lines at LF, dropping a CR before it; a last line
/// without line end counts. `max_length` (0: none) limits a line, and
/// `ctrl_z_ends` makes a line ending in byte 26 the end of the input.
class LineSplitter {
 public:
  struct Limits {
    std::size_t max_length = 0;
    bool ctrl_z_ends = false;
  };
  explicit LineSplitter(Limits limits) : limits_(limits) {}

  /// Feeds bytes from `read` (returns the count, 0 at the end, -1 on error)
  /// until a line is complete.
  template <typename Read>
  LineStatus next_line(std::string& line, Read&& read);

  void reset() {
    begin_ = end_ = 0;
    at_end_ = false;
    ended_ = false;
  }

 private:
  Limits limits_;
  char buffer_[4096]{};
  std::size_t begin_ = 0, end_ = 0;
  bool at_end_ = false;  // the byte stream is exhausted
  bool ended_ = false;   // a Ctrl-Z line closed the input for good
};

template <typename Read>
LineStatus LineSplitter::next_line(std::string& line, Read&& read) {
  line.clear();
  if (ended_) return LineStatus::end;
  bool complete = false;
  while (!complete) {
    if (begin_ == end_) {
      if (at_end_) break;
      const long count = read(buffer_, sizeof buffer_);
      if (count < 0) return LineStatus::error;
      if (count == 0) {
        at_end_ = true;
        break;
      }
      begin_ = 0;
      end_ = static_cast<std::size_t>(count);
    }
    const std::string_view chunk(buffer_ + begin_, end_ - begin_);
    const std::size_t newline = chunk.find('\n');
    if (newline == std::string_view::npos) {
      line += chunk;
      begin_ = end_;
    } else {
      line += chunk.substr(0, newline);
      begin_ += newline + 1;
      complete = true;
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    // A limited line may still end in the CR of its CR LF; beyond that it is too long.
    if (limits_.max_length != 0 && line.size() > limits_.max_length + (complete ? 0 : 1)) return LineStatus::too_long;
  }
  if (!complete && line.empty()) return LineStatus::end;
  if (limits_.max_length != 0 && line.size() > limits_.max_length) return LineStatus::too_long;
  if (limits_.ctrl_z_ends && !line.empty() && line.back() == '\x1a') {
    ended_ = true;
    return LineStatus::end;
  }
  return LineStatus::line;
}

/// Lines from a text held in memory (tests, fuzzing, rewindable input).
class StringLineSource : public RewindableLineSource {
 public:
  explicit StringLineSource(std::string text, LineSplitter::Limits limits = {})
      : text_(std::move(text)), splitter_(limits) {}
  LineStatus next_line(std::string& line) override {
    return splitter_.next_line(line, [this](char* out, std::size_t size) {
      const std::size_t count = std::min(size, text_.size() - position_);
      text_.copy(out, count, position_);
      position_ += count;
      return static_cast<long>(count);
    });
  }
  bool rewind() override {
    position_ = 0;
    splitter_.reset();
    return true;
  }

 private:
  std::string text_;
  std::size_t position_ = 0;
  LineSplitter splitter_;
};

}  // namespace heatcap
