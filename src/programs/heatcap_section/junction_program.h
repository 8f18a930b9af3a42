#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "files/file_system.h"
#include "programs/heatcap_section/options.h"

namespace heatcap::section_program {

/// Runs heatcap-section on a junction's description (its text read from
/// options.file) for the periods of the run: solves it with its error
/// estimate, writes coupling.csv, psi.csv and surface.csv (and, for two
/// environments, heatcap's folder) into `file_system` as one set, and gives the
/// console text;
/// or the problem that stopped it, nothing written.
Result<std::string> run_junction(const SectionOptions& options, const std::string& text,
                                 const std::vector<long>& periods_s, FileSystem& file_system,
                                 const std::string& heatcap);

}  // namespace heatcap::section_program
