#pragma once

#include <string>

#include "text/channel.h"
#include "text/fixed_text.h"
#include "text/free_read.h"
#include "text/line_source.h"

namespace heatcap {

/// The console: output records under the carriage-control rule, and the
/// reads that share its line state.
///
/// The first character of every record selects the line control and is not
/// shown. When standard input and output are both terminals, reads and
/// writes share one line state: a read writes the line end that a record
/// still owes and marks the line as ended once the answer is taken. Otherwise
/// reads leave the output's line state alone, so a record after a prompt
/// that kept its line is written whole on the prompt's line.
class Console : public RecordChannel {
 public:
  Console(ByteSink& out, LineSource& in, bool shared_line_state) : out_(out), in_(in), shared_(shared_line_state) {}

  void put(const Statement& statement) override;

  /// One free-form read statement without end branch; a failure or the end
  /// of input ends the run with a run-time error report.
  FreeRead read(ValueKind kind);

  /// The "(A60)" read of one whole line.
  Text60 read_line();

  /// The stop: the owed line end, then the stop text.
  void write_stop_text();

  /// The end of the run: the owed line end. Write failures are ignored here.
  void finish();

 private:
  void begin_read();
  void end_read();
  void write(std::string_view bytes);

  ByteSink& out_;
  LineSource& in_;
  bool shared_;
  bool line_open_ = false;
  bool continuation_ = false;
  std::string line_;  // the bytes of the record being written, reused
};

}  // namespace heatcap
