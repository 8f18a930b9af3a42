#pragma once

// Whole runs of the program in memory: console streams on strings, files in
// a MemoryFileSystem. No working directory and no real file is touched.

#include <string>
#include <string_view>

#include "files/memory_file_system.h"

namespace heatcap::fuzz {

/// The console bytes and exit status of one run.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

/// Lays the standard files: PERIODS with 0, 3600, 86400 and 604800 s and
/// the matrix file of a 30 cm layer for each (3600.ILW slightly asymmetric).
void lay_standard_files(fakes::MemoryFileSystem& files);

/// One whole run on `files` with `console_input` typed on the console.
RunResult run_with_console_input(std::string console_input, bool terminals, fakes::MemoryFileSystem& files);

/// The properties every run has: exit status 0 after exactly one stop text,
/// no message of a failure and nothing on the error stream; or 1, either
/// after a message of a failure and exactly one stop text, with nothing on
/// the error stream, or after exactly one run-time error report of a
/// documented number, laid out as such; and no file is left open.
/// HEATCAP_FUZZ_SHOW in the environment prints the console bytes of every
/// run.
void check_run_result(const RunResult& result, const fakes::MemoryFileSystem& files);

}  // namespace heatcap::fuzz
