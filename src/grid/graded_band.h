#pragma once

#include <cstddef>
#include <vector>

namespace heatcap::section {

/// How a band's cells grow away from its edges: the cell at an edge is
/// `edge_fraction` of the band's largest cell, and each cell further in is
/// at most `ratio` times the one before it, up to the band's largest cell.
/// The field of a junction changes fastest at its material interfaces and
/// at the ends of its boundaries, which all lie on band edges.
struct Grading {
  double edge_fraction = 1;
  double ratio = 1;
};

/// The widths of the cells that divide a band of `length_m` into the fewest
/// cells with at most `cell_m` each, the first `low_cell_m` and the last
/// `high_cell_m` (each at most `cell_m`), growing from both edges by at most
/// `ratio`: w_i = min(low r^i, high r^(n−1−i), cell), all scaled down
/// alike to add up to the band. A band no longer than its edge cells is
/// one cell. A ratio below 1.01 grades nothing: the cells are equal, of
/// at most `cell_m`.
std::vector<double> graded_cell_widths(double length_m, double cell_m, double low_cell_m, double high_cell_m,
                                       double ratio);

/// The lines of a band from `from_m` to `to_m` divided as `grading` says
/// (its edge cell at both edges), `from_m` first and `to_m` exactly last.
std::vector<double> graded_band_lines(double from_m, double to_m, double cell_m, const Grading& grading);

/// The number of cells graded_band_lines() makes, without making them.
std::size_t graded_band_cells(double length_m, double cell_m, const Grading& grading);

}  // namespace heatcap::section
