#pragma once

#include <ostream>
#include <string>

#include "files/file_system.h"

namespace heatcap::section_program {

/// Exit statuses of heatcap-section.
inline constexpr int kSuccess = 0;
inline constexpr int kBadInput = 1;
inline constexpr int kUsageError = 2;

/// Runs heatcap-section on its command line: reads the description, its
/// included files and the period list from `files`, solves it, writes the
/// output folder into `files` as one set and reports on `out`; messages
/// about bad input and usage go to `err`. `heatcap` is the heatcap program
/// that the printed command runs. Returns the exit status.
int run_section_program(int argc, const char* const* argv, FileSystem& files, std::ostream& out, std::ostream& err,
                        const std::string& heatcap);

/// The heatcap program beside this one, if there is one, else "heatcap".
std::string heatcap_beside(const char* argv0);

}  // namespace heatcap::section_program
