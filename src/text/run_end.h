#pragma once

#include <string>
#include <utility>

namespace heatcap {

/// Thrown to end the run by a stop after a message that tells why: the stop
/// text, exit status 0. The normal end after the period loop needs none.
struct StopRun {};

/// Thrown to end the run with a run-time error report, exit status 1.
/// `letter` is 'F' for input and output errors and 'M' for floating-point
/// faults and failing elementary functions; `source` is what the report
/// names after the number: "READ(CON)", "WRITE(test.ERG)" or "MATH".
struct RunError {
  char letter;
  int number;
  std::string source;
  std::string message;
};

/// The words of the input and output errors, by number.
std::string io_error_message(int number);

/// An input or output error on the named channel ("CON", "PERIODS", ...).
RunError read_error(int number, const std::string& channel);
RunError write_error(int number, const std::string& channel);

/// The bytes of the report on the error stream.
std::string run_error_text(const RunError& error);

}  // namespace heatcap
