/*
 * Writes records with their line control in front of the text, so a line stays open until a later
 * record, a shared read or the end of the run closes it. put() sets the line state that the next
 * record or read relies on. Failed writes and reads are thrown as errors, except in finish().
 */
#include "text/console.h"

#include "text/run_end.h"

namespace heatcap {
namespace {

const std::string kChannel = "CON";

/// The line control that a record's first character selects.
std::string_view line_prefix(char control, bool line_open) {
  switch (control) {
    case '0':
      // With a line open, the first pair ends it and the second leaves a blank line.
      return line_open ? "\r\n\r\n" : "\r\n";
    case '+':
      return "\r";
    case '1':
      return "\r\n\f\r \r";
    default:
      return line_open ? "\r\n" : "";
  }
}

}  // namespace

void Console::write(std::string_view bytes) {
  if (const int error = out_.write_all(bytes); error != 0) throw write_error(write_error_number(error), kChannel);
}

void Console::put(const Statement& statement) {
  const std::size_t count = statement.record_count();
  for (std::size_t i = 0; i < count; ++i) {
    // An empty record counts as one blank.
    const std::string_view record = statement.record(i).empty() ? std::string_view(" ") : statement.record(i);
    if (continuation_) {
      write(record);
    } else {
      // One write for the line control and the record's text.
      line_.assign(line_prefix(record[0], line_open_));
      line_.append(record.substr(1));
      write(line_);
    }
    line_open_ = true;
    // Only a statement's last record can keep the line; those before it are followed by normal
    // line control.
    continuation_ = statement.keeps_line() && i + 1 == count;
  }
}

void Console::begin_read() {
  if (!shared_) return;
  // A kept line gets no line end, so the answer follows the prompt directly.
  if (line_open_ && !continuation_) write("\r\n");
  continuation_ = false;
}

void Console::end_read() {
  // The line end typed with the answer has already moved the terminal on; left set, the flag would
  // add a blank line.
  if (shared_) line_open_ = false;
}

FreeRead Console::read(ValueKind kind) {
  begin_read();
  FreeRead result = read_free(in_, kind);
  // Throwing skips end_read(), so a line still open stays owed and finish() can end it.
  if (result.outcome == FreeRead::Outcome::end_of_input) throw read_error(6501, kChannel);
  if (result.outcome == FreeRead::Outcome::error) throw read_error(result.error, kChannel);
  end_read();
  return result;
}

Text60 Console::read_line() {
  begin_read();
  std::string line;
  switch (in_.next_line(line)) {
    case LineStatus::line:
      break;
    case LineStatus::end:
      throw read_error(6501, kChannel);
    case LineStatus::too_long:
      throw read_error(6407, kChannel);
    case LineStatus::record_too_long:
      throw read_error(6408, kChannel);
    case LineStatus::error:
      throw read_error(6500, kChannel);
  }
  end_read();
  return Text60(line);
}

void Console::write_stop_text() {
  if (line_open_) write("\r\n");
  write("Stop - Program terminated.\r\n");
}

void Console::finish() {
  if (line_open_) out_.write_all("\r\n");
}

}  // namespace heatcap
