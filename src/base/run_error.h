#pragma once

#include <string>

namespace heatcap {

/// Thrown to end heatcap's run by a stop after a message that tells why it
/// fails: the stop text, exit status 1. The normal end after the period
/// loop needs none and ends with the stop text and exit status 0.
struct StopRun {};

/// Thrown to end heatcap's run with a run-time error report, exit status 1.
/// `letter` is 'F' for input and output errors and 'M' for floating-point
/// faults and failing elementary functions; `source` is what the report
/// names after the number: "READ(CON)", "WRITE(test.ERG)" or "MATH".
struct RunError {
  char letter;
  int number;
  std::string source;
  std::string message;
};

}  // namespace heatcap
