/*
 * Finds this process's rank and the number of processes from pairs of environment variables, with
 * defaults when no pair is usable.
 */
#include "solvers/launcher_place.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace heatcap::section {
namespace {

/// A variable of the environment that holds a whole number.
std::optional<int> number_in(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

LauncherPlace launcher_place() {
  for (const auto& [rank, size] :
       {std::pair{"OMPI_COMM_WORLD_RANK", "OMPI_COMM_WORLD_SIZE"}, std::pair{"PMI_RANK", "PMI_SIZE"}}) {
    const std::optional<int> r = number_in(rank), n = number_in(size);
    // Both numbers must come from one pair and fit together: rank 4 of 4 is refused, as ranks run
    // from 0 to 3.
    if (r && n && *n > 0 && *r >= 0 && *r < *n) return {*r, *n};
  }
  return {};
}

}  // namespace heatcap::section
