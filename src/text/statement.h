#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace heatcap {

/// The records that one output statement makes, composed in one buffer in
/// which every record is followed by its CR LF: a text file receives the
/// statement's bytes as they stand, and the console takes each record
/// without them. A statement that is cleared and composed again keeps its
/// room, so that a channel that reuses one allocates only while it grows.
class Statement {
 public:
  Statement() = default;

  /// A statement of whole records.
  Statement(std::initializer_list<std::string_view> records, bool keep_line) : keep_line_(keep_line) {
    for (const std::string_view record : records) {
      append(record);
      end_record();
    }
  }

  /// No record and no "$": ready for the first record of the next statement.
  void clear() {
    bytes_.clear();
    ends_.clear();
    keep_line_ = false;
  }

  /// Characters at the end of the current record.
  void append(std::string_view text) { bytes_ += text; }

  /// `count` blanks at the end of the current record; returns where they
  /// begin, for a field to be edited in place.
  char* append_blanks(std::size_t count) {
    const std::size_t at = bytes_.size();
    bytes_.append(count, ' ');
    return bytes_.data() + at;
  }

  /// Ends the current record: every record, the last one too, is ended.
  void end_record() {
    ends_.push_back(bytes_.size());
    bytes_ += "\r\n";
  }

  /// "$": the last record keeps its line.
  void mark_keep_line() { keep_line_ = true; }

  std::size_t record_count() const { return ends_.size(); }

  /// The record's characters, without its line end.
  std::string_view record(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1] + 2;
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
  }

  bool keeps_line() const { return keep_line_; }

  /// The bytes of the statement in a text file: every record as composed,
  /// then CR LF, except the last record of a statement that keeps its line.
  std::string_view file_bytes() const {
    if (ends_.empty()) return {};
    return std::string_view(bytes_).substr(0, keep_line_ ? ends_.back() : ends_.back() + 2);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;  // where each record's CR LF begins
  bool keep_line_ = false;
};

}  // namespace heatcap
