/*
 * Turns a solved junction into its console text, its three csv tables and the input of its
 * pictures, without calculating anything anew beyond signs, means and magnitudes. The functions
 * share the matrix of flows per period, from which coefficient() makes the coupling values, and a
 * set of unit words chosen once by dimension. Element 0 of the per-period lists is treated as the
 * steady state throughout, and later elements as periodic. Environments are addressed by their
 * index in the description, so names, temperatures, g values and matrix rows must keep that one
 * order.
 */
#include "programs/heatcap_section/junction_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "programs/heatcap_section/console_texts.h"
#include "programs/heatcap_section/outline_picture.h"
#include "programs/heatcap_section/slice_field.h"

namespace heatcap::section_program {
namespace {

// The reference points into the description, so it lives as long as d does; e must be a valid
// index, as nothing checks it.
const std::string& name_of(const section::JunctionDescription& d, int e) {
  return d.environments[static_cast<std::size_t>(e)].name;
}

/// L_ij from the flows: −F_ij off the diagonal (symmetrised), F_ii on it.
std::complex<double> coefficient(const Eigen::MatrixXcd& f, Eigen::Index i, Eigen::Index j) {
  // The mean of the two off-diagonal elements makes L_ij equal to L_ji even when the solver leaves
  // a small difference: F_ij = -1.98 and F_ji = -2.02 both give 2.00. The diagonal keeps its sign,
  // since a flow into the body counts as positive there.
  return i == j ? f(i, i) : -(f(i, j) + f(j, i)) / 2.0;
}

std::string csv_name(const std::string& name) { return name; }

/// The words of a junction's dimension: a two-dimensional one gives its
/// coefficients per metre of length and ψ, a three-dimensional one those of
/// the whole model and χ.
struct DimensionWords {
  bool three_d;
  const char* coefficient;  // W/(m·K) or W/K
  const char* flow;         // W/m or W
  const char* transmittance;
  const char* csv_unit;  // W_per_mK or W_per_K
};

// The flow unit matters for a result field named per metre: in three dimensions heat_flows_W_per_m
// is printed in W, for the whole model. The csv unit has no brackets or dots because it becomes
// part of column names.
DimensionWords words_of(const section::JunctionDescription& d) {
  if (d.dimension() == 3) return {true, "W/K", "W", "chi", "W_per_K"};
  return {false, "W/(m·K)", "W/m", "psi", "W_per_mK"};
}

/// " x 12" of a three-dimensional grid's cells along z, else nothing.
std::string z_cells(const section::JunctionLevel& level, bool three_d, const char* separator) {
  // The separator comes from the caller because the list of grids is written tight, 40x30x12, and
  // the convergence table is spaced.
  return three_d ? fmt::format("{}{}", separator, level.cells_z) : "";
}

}  // namespace

std::string junction_text(const std::string& file, const section::JunctionDescription& d,
                          const section::JunctionResults& r) {
  const DimensionWords w = words_of(d);
  std::string out = w.three_d ? fmt::format(
                                    "{}: a three-dimensional junction of {} environments, {:g} m x {:g} m x "
                                    "{:g} m\n",
                                    file, d.environments.size(), d.width_m, d.height_m, d.length_m)
                              : fmt::format("{}: a junction of {} environments, drawn {:g} m x {:g} m\n", file,
                                            d.environments.size(), d.width_m, d.height_m);
  out += "grids solved:";
  for (const section::JunctionLevel& level : r.levels) {
    out += fmt::format(" {}x{}{}", level.cells_x, level.cells_y, z_cells(level, w.three_d, "x"));
  }
  // An observed order comes from comparing two successive changes, which takes three grids. With
  // fewer, or with an order that is not positive, the text names the last halving as the source of
  // the errors instead.
  out += r.levels.size() >= 3 && r.observed_order > 0
             ? fmt::format("; errors by Richardson extrapolation, observed order {:.2f}\n", r.observed_order)
             : "; errors from the last halving\n";
  out += fmt::format("\nsteady coupling coefficients L_ij, {} (Φ_i = Σ_j L_ij (θ_i − θ_j)), estimated error:\n",
                     w.coefficient);
  const auto n = static_cast<Eigen::Index>(d.environments.size());
  for (Eigen::Index i = 0; i < n; ++i) {
    // Starting at i + 1 prints each pair once, as L is symmetric: three environments give three
    // lines, 0-1, 0-2 and 1-2. The index is Eigen's signed type, hence the casts where names are
    // looked up.
    for (Eigen::Index j = i + 1; j < n; ++j) {
      out += fmt::format("  {} - {}: {:.7g} ± {:.1e}\n", name_of(d, static_cast<int>(i)),
                         name_of(d, static_cast<int>(j)), coefficient(r.flows[0], i, j).real(), r.flow_errors[0](i, j));
    }
  }
  out += "heat flows into the body at the stated temperatures:";
  for (Eigen::Index e = 0; e < n; ++e) {
    out += fmt::format(" {} ({:g} °C) {:.4f} {};", name_of(d, static_cast<int>(e)),
                       d.environments[static_cast<std::size_t>(e)].theta_C,
                       r.heat_flows_W_per_m[static_cast<std::size_t>(e)], w.flow);
  }
  out += fmt::format(" energy balance error {:.1e}\n", r.balance_error);
  for (const section::JunctionPsi& psi : r.psi) {
    // L is printed beside the result so that a reader can redo the subtraction from the lines
    // below it. In the plane case, L 0.95 with flanks of U 0.25 over 2 m and over 1.2 m gives 0.95
    // − 0.50 − 0.30 = 0.15.
    const double l = coefficient(r.flows[0], psi.environment_a, psi.environment_b).real();
    if (w.three_d) {
      out += fmt::format(
          "\nchi {} - {}: {:.4f} ± {:.4f} W/K = L {:.6f} − Σ U A of the flanks − Σ ψ l of the linear bridges:\n",
          name_of(d, psi.environment_a), name_of(d, psi.environment_b), psi.per_period[0].value.real(),
          psi.per_period[0].error, l);
    } else {
      out += fmt::format("\npsi {} - {}: {:.4f} ± {:.4f} W/(m·K) = L {:.6f} − Σ U l of the flanks:\n",
                         name_of(d, psi.environment_a), name_of(d, psi.environment_b), psi.per_period[0].value.real(),
                         psi.per_period[0].error, l);
    }
    // The flanks are indices into the results' list, whereas the linear bridges further down are
    // indices into the description's list; the two must not be mixed up.
    for (const std::size_t f : psi.flanks) {
      const section::FlankConstruction& flank = r.flanks[f];
      out +=
          fmt::format("  flank of {} layer{}: U {:.6g} W/(m²K) over {:g} {}\n", flank.layers.size(),
                      flank.layers.size() == 1 ? "" : "s", flank.u_W_per_m2K, flank.length_m, w.three_d ? "m²" : "m");
    }
    for (const std::size_t b : psi.linear_bridges) {
      const section::JunctionLinearBridge& bridge = d.linear_bridges[b];
      out += fmt::format("  linear bridge: psi {:.6g} W/(m·K) over {:g} m\n", bridge.psi_W_per_mK, bridge.length_m);
    }
  }
  out += "\nsurface temperatures at the stated temperatures:\n";
  for (const section::JunctionSurface& s : r.surfaces) {
    // The weights in p.g stand in the order of the description's environments, so the position in
    // the list finds the name. The comma is put before each entry but the first.
    auto g_text = [&](const section::SurfacePoint& p) {
      std::string text;
      for (std::size_t e = 0; e < p.g.size(); ++e) {
        text += fmt::format("{}{} {:.4f}", e ? ", " : "", d.environments[e].name, p.g[e]);
      }
      return text;
    };
    auto z_text = [&](const section::SurfacePoint& p) {
      return w.three_d ? fmt::format(", z {:g} m", p.z_m) : std::string();
    };
    // A three-dimensional junction's grids are coarse enough for the
    // temperatures' estimated errors to matter: it gives them.
    auto error_text = [&](const std::optional<double>& error) {
      return w.three_d && error ? fmt::format(" ± {:.3f} K", *error) : std::string();
    };
    // The fRsi factor is added to the line of the lowest temperature alone, and only where the
    // results hold one.
    out += fmt::format("  {}: lowest {:.2f} °C{} at x {:g} m, y {:g} m{} (g: {}){}\n", name_of(d, s.environment),
                       s.lowest.theta_C, error_text(s.lowest_error_K), s.lowest.x_m, s.lowest.y_m, z_text(s.lowest),
                       g_text(s.lowest), s.f_rsi ? fmt::format(", fRsi {:.3f}", *s.f_rsi) : "");
    out += fmt::format("  {}: highest {:.2f} °C{} at x {:g} m, y {:g} m{} (g: {})\n", name_of(d, s.environment),
                       s.highest.theta_C, error_text(s.highest_error_K), s.highest.x_m, s.highest.y_m,
                       z_text(s.highest), g_text(s.highest));
  }
  // The first period is the steady state printed above, so a periodic part needs at least two
  // entries, and the loop starts at 1.
  if (r.periods_s.size() > 1) {
    out += "\nperiodic coupling (coupling.csv" + std::string(r.psi.empty() || w.three_d ? "" : ", ψ(T) in psi.csv") +
           "):\n";
    for (std::size_t t = 1; t < r.periods_s.size(); ++t) {
      out += fmt::format("  {:>4} h:", period_hours(r.periods_s[t]));
      for (Eigen::Index i = 0; i < n; ++i) {
        for (Eigen::Index j = i + 1; j < n; ++j) {
          // The magnitude of the complex coefficient is shown here, which drops its phase;
          // coupling.csv keeps the real and imaginary parts.
          out += fmt::format(" |L {}-{}| {:.4g}", name_of(d, static_cast<int>(i)), name_of(d, static_cast<int>(j)),
                             std::abs(coefficient(r.flows[t], i, j)));
        }
      }
      for (const section::JunctionPsi& psi : r.psi) {
        // Transmittances are listed per period for plane junctions alone. In three dimensions the
        // value is steady, and elements of per_period beyond the first are not read.
        if (!w.three_d) out += fmt::format(" |psi| {:.4g}", std::abs(psi.per_period[t].value));
      }
      out += "\n";
    }
  }
  out += "\nconvergence of the steady state, grid by grid:\n";
  for (const section::JunctionLevel& level : r.levels) {
    out += fmt::format("  {:>5} x {:<5}{}", level.cells_x, level.cells_y, z_cells(level, w.three_d, " x "));
    for (Eigen::Index i = 0; i < n; ++i) {
      for (Eigen::Index j = i + 1; j < n; ++j) {
        // The single element is negated here, without the mean that coefficient() takes, so the
        // last digits can differ from the table above if the level's matrix is not exactly
        // symmetric.
        out += fmt::format(" L {}-{} {:.7f}", name_of(d, static_cast<int>(i)), name_of(d, static_cast<int>(j)),
                           -level.steady(i, j));
      }
    }
    for (const double psi : level.steady_psi) out += fmt::format(" {} {:.5f}", w.transmittance, psi);
    out += "\n";
  }
  // The coefficient tolerance is a fraction and is shown in percent, so 0.01 reads as 1 %. The
  // tolerance of psi or chi is absolute, in the same unit as the coefficients.
  const std::string targets =
      fmt::format("every coupling coefficient within {:g} % and every {} within {:g} {}", 100 * r.coefficient_tolerance,
                  w.transmittance, r.psi_tolerance_W_per_mK, w.coefficient);
  out += r.within_tolerance ? "\naccuracy: " + targets + " by the estimate\n"
                            : "\naccuracy: the cell limit stopped the refinement before " + targets +
                                  "; the estimates above say how far they are\n";
  return out;
}

std::string coupling_csv(const section::JunctionDescription& d, const section::JunctionResults& r) {
  const DimensionWords w = words_of(d);
  // The numbered placeholders put the one unit into all three value columns.
  std::string out =
      fmt::format("period_s,environment_i,environment_j,L_re_{0},L_im_{0},estimated_error_{0}\n", w.csv_unit);
  const auto n = static_cast<Eigen::Index>(d.environments.size());
  for (std::size_t t = 0; t < r.periods_s.size(); ++t) {
    for (Eigen::Index i = 0; i < n; ++i) {
      // Unlike the console text, the table holds every ordered pair and the diagonal: three
      // environments and four periods give 9 x 4 = 36 rows. The rows i,j and j,i carry the same L,
      // but each takes the error from its own element.
      for (Eigen::Index j = 0; j < n; ++j) {
        const std::complex<double> l = coefficient(r.flows[t], i, j);
        out += fmt::format("{:g},{},{},{:.10g},{:.10g},{:.3g}\n", r.periods_s[t],
                           csv_name(name_of(d, static_cast<int>(i))), csv_name(name_of(d, static_cast<int>(j))),
                           l.real(), l.imag(), r.flow_errors[t](i, j));
      }
    }
  }
  return out;
}

std::string psi_csv(const section::JunctionDescription& d, const section::JunctionResults& r) {
  const DimensionWords w = words_of(d);
  std::string out = fmt::format("period_s,environment_a,environment_b,{0}_re_{1},{0}_im_{1},estimated_error_{1}\n",
                                w.transmittance, w.csv_unit);
  // χ is a steady value: the linear bridges' ψ are.
  const std::size_t periods = w.three_d ? 1 : r.periods_s.size();
  // Two plane transmittances over five periods give ten rows; in three dimensions the same two
  // give two rows, both with the first period.
  for (std::size_t t = 0; t < periods; ++t) {
    for (const section::JunctionPsi& psi : r.psi) {
      out += fmt::format("{:g},{},{},{:.10g},{:.10g},{:.3g}\n", r.periods_s[t], name_of(d, psi.environment_a),
                         name_of(d, psi.environment_b), psi.per_period[t].value.real(), psi.per_period[t].value.imag(),
                         psi.per_period[t].error);
    }
  }
  return out;
}

std::string surface_csv(const section::JunctionDescription& d, const section::JunctionResults& r) {
  const DimensionWords w = words_of(d);
  std::string out = w.three_d ? "environment,point,theta_C,x_m,y_m,z_m" : "environment,point,theta_C,x_m,y_m";
  // One g column per environment is added in the description's order. The rows below write the
  // values of p.g in turn, so the two lists must agree in length and order.
  for (const section::JunctionEnvironment& e : d.environments) out += ",g_" + e.name;
  out += ",f_Rsi\n";
  for (const section::JunctionSurface& s : r.surfaces) {
    for (const bool lowest : {true, false}) {
      const section::SurfacePoint& p = lowest ? s.lowest : s.highest;
      out += fmt::format("{},{},{:.6f},{:.10g},{:.10g}", name_of(d, s.environment), lowest ? "lowest" : "highest",
                         p.theta_C, p.x_m, p.y_m);
      if (w.three_d) out += fmt::format(",{:.10g}", p.z_m);
      for (const double g : p.g) out += fmt::format(",{:.8f}", g);
      // A row without the factor still writes the comma, leaving the last field empty, so that
      // each row keeps the header's number of columns. Rows of the highest temperature are of this
      // kind without exception.
      out += lowest && s.f_rsi ? fmt::format(",{:.6f}\n", *s.f_rsi) : ",\n";
    }
  }
  return out;
}

svg::SectionPictureInput junction_picture(const std::string& file, const section::JunctionDescription& d,
                                          const section::JunctionCheck& check, const section::JunctionResults& r) {
  svg::SectionPictureInput input =
      outline_picture(std::filesystem::path(file).filename().string(), check.outline, d.materials);
  input.grid_x_m = r.grid.lines_m[section::kAlongAxis];
  input.grid_y_m = r.grid.lines_m[section::kThroughAxis];
  input.node_C = r.node_C;
  // Both extremes start from the first environment, so the description must have at least one.
  // Temperatures of 20, 10 and -5 °C give 20 and -5, whatever their order.
  double high = d.environments[0].theta_C, low = high;
  for (const section::JunctionEnvironment& e : d.environments) {
    high = std::max(high, e.theta_C);
    low = std::min(low, e.theta_C);
    // The segment list starts empty and is filled by the boundary loop below, which finds it by
    // the environment's index. This loop therefore has to add all environments first, in order.
    input.environments.push_back({e.name, e.theta_C, {}});
  }
  input.theta1_C = high;
  input.theta2_C = low;
  for (const section::JunctionBoundary& b : d.boundaries) {
    input.environments[static_cast<std::size_t>(b.environment)].segments.push_back({b.x0_m, b.y0_m, b.x1_m, b.y1_m});
  }
  for (const section::JunctionSurface& s : r.surfaces) {
    input.marks.push_back({s.lowest.x_m, s.lowest.y_m, s.lowest.theta_C, name_of(d, s.environment)});
  }
  return input;
}

svg::SlicePictureInput junction_slices(const std::string& file, const section::JunctionDescription& d,
                                       const section::JunctionResults& r,
                                       const std::optional<std::array<double, 3>>& slice_at) {
  svg::SlicePictureInput input = slice_picture_input(r.grid, r.node_C);
  input.title = std::filesystem::path(file).filename().string();
  std::string flows;
  for (std::size_t e = 0; e < d.environments.size(); ++e) {
    input.environment_C.push_back(d.environments[e].theta_C);
    flows += fmt::format("{}Φ {} {:.4g} W", e == 0 ? "" : ", ", d.environments[e].name, r.heat_flows_W_per_m[e]);
  }
  input.heat_flow_text = flows;
  // The slices pass through the lowest surface temperature of the rooms:
  // the coldest environment's own faces are no risk of condensation.
  const double coldest_C = *std::min_element(input.environment_C.begin(), input.environment_C.end());
  // The pointer refers to a point inside r.surfaces and is copied from before the function ends.
  // It stays null if no environment with a surface is warmer than the coldest one, for instance
  // when all temperatures are equal; the point from slice_picture_input is then kept.
  const section::SurfacePoint* critical = nullptr;
  for (const section::JunctionSurface& s : r.surfaces) {
    input.marks.push_back({s.lowest.x_m, s.lowest.y_m, s.lowest.z_m, s.lowest.theta_C, name_of(d, s.environment)});
    const bool room = d.environments[static_cast<std::size_t>(s.environment)].theta_C > coldest_C;
    // With environments at 20, 5 and -10 °C, the first two count as rooms; if their lowest surface
    // temperatures are 12.4 and 3.1 °C, the slices go through the point at 3.1. On a tie the
    // earlier surface stays.
    if (room && (critical == nullptr || s.lowest.theta_C < critical->theta_C)) critical = &s.lowest;
  }
  if (critical != nullptr) input.point_m = std::array<double, 3>{critical->x_m, critical->y_m, critical->z_m};
  // A point given by the caller is set last so that it replaces the one found from the surfaces.
  if (slice_at) input.point_m = slice_at;
  return input;
}

}  // namespace heatcap::section_program
