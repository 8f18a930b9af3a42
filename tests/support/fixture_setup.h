#pragma once

#include <filesystem>
#include <string>

namespace heatcap::testing {

/// Carries out the directives of a fixture's `setup` file in `run_dir`:
///
///   layer FILE d=0.3 lambda=0.2 rho=800 c=900 rs=0.13 area=1 period=86400 [asym=0.002]
///       the conductance matrix file of a homogeneous layer between two
///       environments (surface resistance rs on both sides), flows counted
///       out of the component (negative diagonal), times the section area;
///       asym scales L21 by (1 - asym)
///   doubles FILE v1 v2 ...   little-endian doubles, as many as given
///   pad FILE n               n more zero bytes at the end of FILE
///   folder NAME              an empty folder
///   link NAME TARGET         a symbolic link
///   fifo NAME                a FIFO (named pipe) that no other process opens
///
/// Returns an error text, or an empty string when every directive was done.
std::string apply_setup(const std::filesystem::path& setup_file, const std::filesystem::path& run_dir);

/// The matrix of a homogeneous layer as described above, in file order:
/// L11, L21, L12, L22, each real part then imaginary part.
struct LayerMatrix {
  double values[8];
};
LayerMatrix homogeneous_layer_matrix(double d, double lambda, double rho, double c, double rs, double area,
                                     double period, double asym);

}  // namespace heatcap::testing
