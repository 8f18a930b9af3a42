#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "files/file_system.h"
#include "programs/heatcap_section/process_share.h"
#include "section/section_calculation.h"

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
///
/// Under an MPI launcher every process runs it: only the first (rank 0)
/// speaks on the console and writes files, and every process ends with the
/// first's status. The PETSc solver (--solver petsc) shares a section's
/// system among them; every other solver would solve the whole section in
/// every process and is refused there.
int run_section_program(int argc, const char* const* argv, FileSystem& files, std::ostream& out, std::ostream& err,
                        const std::string& heatcap);

/// The processes a run is shared among and the most cells of a grid that
/// each of them may hold: a wall section solved by the PETSc solver may
/// have that many cells times the processes, every other run that many.
struct RunScale {
  LauncherPlace place;
  std::size_t cells_per_process = section::kCellLimit;
};

/// The same on the scale given: the program's is the launcher's place
/// with kCellLimit per process.
int run_section_program(int argc, const char* const* argv, FileSystem& files, std::ostream& out, std::ostream& err,
                        const std::string& heatcap, const RunScale& scale);

/// The heatcap program beside this one, if there is one, else "heatcap".
std::string heatcap_beside(const char* argv0);

}  // namespace heatcap::section_program
