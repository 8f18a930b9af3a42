#pragma once

// What the solve benchmarks share: the periods they solve, and one run of
// a solver through its interface (steady state, every period, the summary
// line, and the export of the system for other solvers).

#include <Eigen/SparseCore>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "assembly/system.h"
#include "flows_and_field/section_flows.h"
#include "grid/grid.h"
#include "solvers/solver.h"
#include "stopwatch.h"

namespace heatcap::bench {

using heatcap::Result;
using namespace heatcap::section;

/// The 20 entries heatcap reads at most: the steady state and 19 periods
/// from 1 h to 4 weeks.
inline std::vector<double> bench_periods(int count) {
  const std::vector<double> all = {0,      3600,   7200,   10800,  14400,  21600,  28800,  43200,   64800,   86400,
                                   129600, 172800, 259200, 345600, 432000, 604800, 864000, 1209600, 1814400, 2419200};
  return {all.begin(), all.begin() + std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(all.size()))};
}

inline void write_market(const std::filesystem::path& path, const Eigen::SparseMatrix<double>& m) {
  std::ofstream out(path);
  out.precision(17);
  out << "%%MatrixMarket matrix coordinate real general\n"
      << m.rows() << " " << m.cols() << " " << m.nonZeros() << "\n";
  for (Eigen::Index c = 0; c < m.outerSize(); ++c) {
    for (Eigen::SparseMatrix<double>::InnerIterator it(m, c); it; ++it) {
      out << it.row() + 1 << " " << it.col() + 1 << " " << it.value() << "\n";
    }
  }
}

inline Eigen::SparseMatrix<double> face_rows(const SectionSystem& system, bool capacity) {
  std::vector<Eigen::Triplet<double>> entries;
  for (int face = 0; face < 2; ++face) {
    const FaceFlow& flow = system.faces[face];
    for (std::size_t k = 0; k < flow.unknown.size(); ++k) {
      const double value = capacity ? flow.capacity_J_per_mK[k] : flow.conductance_W_per_mK[k];
      if (value != 0) entries.emplace_back(face, flow.unknown[k], value);
    }
  }
  Eigen::SparseMatrix<double> rows(2, system.stiffness.cols());
  rows.setFromTriplets(entries.begin(), entries.end());
  return rows;
}

/// Writes the flows of every period, a line each: the period in s and the
/// real and imaginary parts of F11, F21, F12 and F22, to 17 digits.
inline void write_flows(const std::filesystem::path& path, const std::vector<double>& periods,
                        const std::vector<SectionFlows>& flows) {
  std::ofstream out(path);
  out.precision(17);
  for (std::size_t k = 0; k < periods.size(); ++k) {
    out << periods[k];
    const SectionFlows& f = flows[k];
    for (const Complexd z : {f.into_1_from_1, f.into_2_from_1, f.into_1_from_2, f.into_2_from_2}) {
      out << " " << z.real() << " " << z.imag();
    }
    out << "\n";
  }
}

/// Solves through the solver interface; Lu is a SupernodalLu, the
/// ReducedOrderModel (for the size of its factors) or MultigridCocg (for
/// its iterations). The flows go to flows_path as well, if given.
template <typename Lu>
int run(const Grid& grid, Lu& lu, const SectionSystem& system, const std::vector<double>& periods, const char* order,
        double assemble_s, const std::filesystem::path& export_dir, const SectionSystem* exported,
        const std::filesystem::path& flows_path = {}) {
  SectionSolver& solver = lu;
  const Clock::time_point start = Clock::now();
  solver.prepare(system);
  const Result<SteadySolution> steady = solver.solve_steady();
  if (!steady.ok()) {
    std::fprintf(stderr, "steady state: %s\n", steady.problem().message.c_str());
    return 1;
  }
  const double steady_s = seconds_since(start);
  // The flows as heatcap-section takes them: corrected where iterated.
  auto flows_of_solution = [&](double period_s, const Eigen::MatrixXcd& temperatures) {
    return solver.iterated() ? corrected_flows_of(system, period_s, temperatures)
                             : flows_of(system, period_s, temperatures);
  };
  std::vector<SectionFlows> flows = {flows_of_solution(0, steady->temperatures.cast<Complexd>())};
  int most_iterations = 0;
  if constexpr (requires { lu.last_iterations(); }) most_iterations = lu.last_iterations();

  const Clock::time_point periodic_start = Clock::now();
  for (std::size_t k = 1; k < periods.size(); ++k) {
    const Clock::time_point period_start = Clock::now();
    const Result<PeriodSolution> solved = solver.solve_period(periods[k]);
    if (!solved.ok()) {
      std::fprintf(stderr, "period %g s: %s\n", periods[k], solved.problem().message.c_str());
      return 1;
    }
    flows.push_back(flows_of_solution(periods[k], solved->temperatures));
    std::printf("period %.0f s: %.3f s", periods[k], seconds_since(period_start));
    if constexpr (requires { lu.last_iterations(); }) {
      most_iterations = std::max(most_iterations, lu.last_iterations());
      std::printf(" (%d iterations)", lu.last_iterations());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  const double periodic_s = seconds_since(periodic_start);
  // The last period's factors, or the steady state's without periods.
  std::size_t factors = 0;
  if constexpr (requires { lu.factor_non_zeros(); }) factors = lu.factor_non_zeros();
  const std::size_t periodic = periods.size() - 1;
  std::printf(
      "cells %zu nodes %zu order %s factors %zu assemble %.3f steady %.3f periodic %.3f per-period %.3f total %.3f "
      "peak %ld",
      grid.cell_count(), grid.node_count(), order, factors, assemble_s, steady_s, periodic_s,
      periodic ? periodic_s / static_cast<double>(periodic) : 0.0, assemble_s + steady_s + periodic_s, peak_mib());
  if constexpr (requires { lu.basis_size(); }) std::printf(" basis %ld", static_cast<long>(lu.basis_size()));
  if constexpr (requires { lu.last_iterations(); }) std::printf(" iterations %d", most_iterations);
  std::printf("\n");
  if (!flows_path.empty()) write_flows(flows_path, periods, flows);

  if (exported) {
    std::filesystem::create_directories(export_dir);
    write_market(export_dir / "stiffness.mtx", exported->stiffness);
    write_market(export_dir / "flow_conductance.mtx", face_rows(*exported, false));
    write_market(export_dir / "flow_capacity.mtx", face_rows(*exported, true));
    std::ofstream capacity(export_dir / "capacity.txt"), loads(export_dir / "loads.txt"),
        list(export_dir / "periods.txt"), results(export_dir / "flows.txt");
    for (auto* out : {&capacity, &loads, &list, &results}) out->precision(17);
    for (Eigen::Index k = 0; k < exported->capacity.size(); ++k) {
      capacity << exported->capacity[k] << "\n";
      loads << exported->loads(k, 0) << " " << exported->loads(k, 1) << "\n";
    }
    for (std::size_t k = 0; k < periods.size(); ++k) {
      list << periods[k] << "\n";
      const SectionFlows& f = flows[k];
      for (const Complexd z : {f.into_1_from_1, f.into_2_from_1, f.into_1_from_2, f.into_2_from_2}) {
        results << z.real() << " " << z.imag() << " ";
      }
      results << "\n";
    }
  }
  return 0;
}

}  // namespace heatcap::bench
