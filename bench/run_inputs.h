#pragma once

#include <filesystem>
#include <string>

namespace heatcap::bench {

/// The console answers of the prepared run: a 2-D section of 1 m width,
/// 0.3 m thick, 800 kg/m3, surface resistances 0.13 m2 K/W, period 0 h (every
/// periodic entry into the capacity table "wand.XLS").
extern const char* const kRunAnswers;

/// The number of periodic entries, and so of capacity table rows.
inline constexpr int kPeriodicEntries = 19;

/// Writes into `folder` the input of an all-periods run on 20 list entries:
/// the period list PERIODS (0 and 19 periods from 1 h to 4 weeks), one
/// matrix file per entry for a 30 cm homogeneous layer (lambda 0.2 W/(m K),
/// rho 800 kg/m3, c 900 J/(kg K), surface resistances 0.13 m2 K/W) and the
/// file `answers` holding kRunAnswers. Returns an error text, or an empty
/// string.
std::string write_run_inputs(const std::filesystem::path& folder);

}  // namespace heatcap::bench
