#pragma once

// Whole runs of the program in memory: console streams on strings, files in
// a working directory of the process's own.

#include <string>
#include <string_view>

namespace heatcap::fuzz {

/// The console bytes and exit status of one run.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

/// Makes a fresh folder under $TMPDIR (or /tmp) at the first call and makes
/// it the working directory of the process; it is removed at exit. Paths
/// handed to the process before must be absolute.
void enter_run_directory();

/// Removes every file of the working directory.
void clear_run_directory();

/// Lays the standard files: PERIODS with 0, 3600, 86400 and 604800 s and
/// the matrix file of a 30 cm layer for each (3600.ILW slightly asymmetric),
/// after removing every other file.
void lay_standard_files();

/// Writes a file of the working directory.
void write_run_file(const std::string& name, std::string_view bytes);

/// The contents of the files with the extension, in name order.
std::string files_with_extension(std::string_view extension);

/// One whole run with `console_input` typed on the console.
RunResult run_with_console_input(std::string console_input, bool terminals);

/// The result file that the dialogue would open for this console input
/// (the answer after the description, with ".ERG"), as the program reads it.
std::string result_file_for(const std::string& console_input);

/// The properties every run has: exit status 0 after exactly one stop text
/// and nothing on the error stream, or 1 after exactly one run-time error
/// report of a documented number, laid out as such. HEATCAP_FUZZ_SHOW in
/// the environment prints the console bytes of every run.
void check_run_result(const RunResult& result);

}  // namespace heatcap::fuzz
