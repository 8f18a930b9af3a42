#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/run_error.h"

namespace heatcap {

/// The words of the input and output errors, by number.
std::string io_error_message(int number);

/// An input or output error on the named channel ("CON", "PERIODS", ...).
RunError read_error(int number, const std::string& channel);
RunError write_error(int number, const std::string& channel);

/// The bytes of the report on the error stream.
std::string run_error_text(const RunError& error);

/// The report of a run that runs out of memory anywhere, exit status 1. It
/// has the form of the other reports, with the letter R (a resource of the
/// machine) and the source MEMORY.
inline constexpr std::string_view kMemoryFailureReport =
    "\r\nrun-time error R6700: MEMORY\r\n- not enough memory for the run\r\n";

}  // namespace heatcap
