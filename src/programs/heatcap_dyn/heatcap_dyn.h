#pragma once

#include <iosfwd>

namespace heatcap::dyn {

/// One run of heatcap-dyn: reads the command line and the folder, derives
/// the characteristics, writes characteristics.csv and characteristics.svg
/// together (or neither) and shows the table on `out`; messages go to
/// `err`. Returns the exit status: 0 done, 1 bad input (nothing written),
/// 2 a command line that cannot be read.
int run_heatcap_dyn(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace heatcap::dyn
