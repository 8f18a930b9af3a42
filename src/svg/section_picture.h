#pragma once

#include <array>
#include <string>
#include <vector>

namespace heatcap::svg {

/// A material as the picture's legend shows it.
struct PictureMaterial {
  std::string name;
  double conductivity_W_per_mK = 0;
};

/// A short text written at a point of the section, m: the equivalent
/// conductivity of a cavity at its centre.
struct PictureLabel {
  double x_m = 0, y_m = 0;
  std::string text;
};

/// An environment of a junction: its name, temperature and the boundary
/// segments (x0, y0, x1, y1 in m) of its faces.
struct PictureEnvironment {
  std::string name;
  double theta_C = 0;
  std::vector<std::array<double, 4>> segments;
};

/// A marked point: the lowest surface temperature of an environment.
struct PictureMark {
  double x_m = 0, y_m = 0;
  double theta_C = 0;
  std::string environment;
};

/// What the picture of a section shows, as plain values: its outline (the
/// lines of its layer and rectangle edges and the material of every band
/// cell between them, cell (i, j) at j · (x lines − 1) + i), and its steady
/// temperature field on the nodes of a grid (node (i, j) at j · x lines +
/// i), °C. Lengths in m: x along the surfaces, y through the section from
/// side 1. Without node temperatures the picture is a preview: the
/// materials alone, with the lines of the grid that a run would solve.
struct SectionPictureInput {
  std::string title;
  std::vector<double> outline_x_m, outline_y_m;
  std::vector<int> outline_material;
  std::vector<PictureMaterial> materials;
  std::vector<double> grid_x_m, grid_y_m;
  std::vector<double> node_C;
  double theta1_C = 20, theta2_C = 0;
  double heat_flow_W_per_m = 0;
  /// Texts on the materials, centred on their points.
  std::vector<PictureLabel> labels;
  /// The surface resistances the field was solved with, m²K/W; 0 puts the
  /// environment's temperature on the face.
  double rs1_m2K_per_W = 0.13, rs2_m2K_per_W = 0.13;
  /// A junction's environments and marks; empty for a wall section. A
  /// junction's band cells of material −1 and nodes of NaN are outside
  /// its body and left white; theta1_C and theta2_C are then its highest
  /// and lowest environment temperatures.
  std::vector<PictureEnvironment> environments;
  std::vector<PictureMark> marks;
};

/// The SVG picture: the section drawn to scale twice, once with its
/// materials (colour and hatching, with a legend) and once with its steady
/// temperature field (colour bands, isotherms labelled in °C, a colour
/// scale), side 1 at the top. The colours run from dark to light so that a
/// black-and-white print keeps their order; the hatching and the labels
/// carry the rest. A preview shows the materials panel only, with the
/// grid's lines.
std::string section_picture(const SectionPictureInput& input);

/// Isotherm levels: multiples of a round step (1, 2 or 5 · 10^k) that give
/// about ten bands between the two temperatures, strictly inside them.
std::vector<double> isotherm_levels(double low_C, double high_C);

}  // namespace heatcap::svg
