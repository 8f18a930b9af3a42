/*
 * Checks which admittance matrices are accepted, remarked on or refused as those of a passive
 * component, one made of conductances and heat capacities. Layered walls and pseudo-random
 * networks, passive by construction, must give no finding at all, which guards against false
 * alarms. Hand-made matrices then break one condition at a time and must give the expected check,
 * side and severity. A periodic matrix is judged together with a steady state, so in the wall and
 * network tests both come from the same component.
 */
#include "dynamic/passivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "support/published_wall.h"
#include "support/wall_matrices.h"

namespace heatcap::dynamic {
namespace {

using walls::surface_to_surface;

/// A network of conductances between any of its nodes and capacities to
/// the mean temperature, nodes 0 and 1 its sides: what a finite-volume grid
/// of a two-dimensional section is, however its cells are joined.
struct Network {
  // Nodes 0 and 1 must exist, as they are the sides; the nodes from 2 on are the inner ones.
  int nodes = 0;
  std::vector<std::vector<double>> conductance;  // W/(m²·K), symmetric
  std::vector<double> capacity;                  // J/(m²·K)
};

/// Y of the network at the period (s; 0: steady state): the inner nodes
/// eliminated from K = G + iωC.
AdmittanceMatrix network_admittance(const Network& network, double period_s) {
  const auto n = static_cast<std::size_t>(network.nodes);
  // Period 0 stands for the steady state and would divide by zero; with ω = 0 the capacities drop
  // out and K is real.
  const double omega = period_s == 0 ? 0 : 2 * std::numbers::pi / period_s;
  std::vector<std::vector<Complexd>> k(n, std::vector<Complexd>(n));
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = 0; b < n; ++b) {
      if (a == b) continue;
      // An off-diagonal element is minus the conductance, and the diagonal gathers the same
      // conductances. Without capacities the rows therefore sum to 0: what enters on one side
      // leaves on the other.
      k[a][b] = -network.conductance[a][b];
      k[a][a] += network.conductance[a][b];
    }
    k[a][a] += Complexd(0, omega * network.capacity[a]);
  }
  // Gaussian elimination of the inner nodes, last first.
  for (std::size_t p = n - 1; p >= 2; --p) {
    for (std::size_t a = 0; a < p; ++a) {
      // The pivot must not be 0. In the steady state this rests on the networks being connected:
      // an inner node without any conductance would divide by zero.
      const Complexd factor = k[a][p] / k[p][p];
      for (std::size_t b = 0; b < p; ++b) k[a][b] -= factor * k[p][b];
    }
  }
  // K is symmetric and elimination keeps it so; the mean only evens out rounding.
  return {k[0][0], (k[0][1] + k[1][0]) / 2.0, k[1][1]};
}

/// Networks of a fixed pseudo-random sequence: 3 to 9 nodes, every pair
/// joined or not, conductances and capacities over three decades.
std::vector<Network> random_networks(int count) {
  std::uint64_t state = 20240611;
  auto next = [&] {
    // The unsigned product wraps at 64 bits, which the language defines, so the sequence is the
    // same on each run and with any standard library. The upper 53 bits divided by 2⁵³ then give a
    // number from 0 up to, but not including, 1.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  std::vector<Network> networks;
  for (int k = 0; k < count; ++k) {
    Network network;
    // As next() stays below 1, the truncated product runs from 0 to 6 and the nodes from 3 to 9.
    network.nodes = 3 + static_cast<int>(next() * 7);
    const auto n = static_cast<std::size_t>(network.nodes);
    network.conductance.assign(n, std::vector<double>(n, 0));
    for (std::size_t a = 0; a < n; ++a) {
      // A chain keeps every node joined; the other pairs at random.
      for (std::size_t b = a + 1; b < n; ++b) {
        // Neighbours in the chain skip the draw, because || stops at the first true operand.
        // Changing the order or number of draws changes the networks that follow. The conductances
        // run from 0.1 to 100.
        if (b == a + 1 || next() < 0.4)
          network.conductance[a][b] = network.conductance[b][a] = std::pow(10, 3 * next() - 1);
      }
      // About one node in five stores nothing, which covers purely resistive nodes; the others
      // have 10³ to 10⁶ J/(m²·K).
      network.capacity.push_back(next() < 0.2 ? 0 : std::pow(10, 3 * next() + 3));
    }
    networks.push_back(network);
  }
  return networks;
}

bool any_refused(const std::vector<PassivityFinding>& findings) {
  for (const PassivityFinding& finding : findings) {
    if (finding.refused) return true;
  }
  return false;
}

// From a minute to 365 days, so that both nearly steady and strongly damped behaviour occur.
const std::vector<double> kPeriods = {60, 3600, 86400, 604800, 31536000};

TEST(Passivity, WallsLeaveNothingToRemark) {
  // Layered walls with and without surface resistances, from thin and light
  // to so thick that next to nothing passes at a minute (|y12| ≈ 10⁻¹²⁰).
  const std::vector<std::vector<walls::Layer>> walls = {
      walls::published_external_wall(), {{0.24, 0.8, 1800, 1000}},
      {{0.01, 1e-3, 1e-6, 1e-6}},       {{0.0125, 0.25, 900, 1000}, {0.2, 0.035, 20, 1400}, {0.3, 2.3, 2400, 1000}},
      {{1, 1.5, 2400, 1000}},
  };
  for (std::size_t w = 0; w < walls.size(); ++w) {
    for (const auto& [rs1, rs2] : {std::pair{0.0, 0.0}, std::pair{0.13, 0.04}, std::pair{0.25, 0.0}}) {
      SCOPED_TRACE(testing::Message() << "wall " << w << ", Rs " << rs1 << "/" << rs2);
      // The steady state gets the same surface resistances as the periodic matrix; without them
      // the comparison between the two would be between different components.
      const AdmittanceMatrix steady = with_surface_resistances(surface_to_surface(walls[w], 0), rs1, rs2);
      EXPECT_TRUE(steady_state_findings(steady).empty());
      for (const double period : kPeriods) {
        const AdmittanceMatrix y = with_surface_resistances(surface_to_surface(walls[w], period), rs1, rs2);
        EXPECT_TRUE(periodic_findings(steady, y).empty()) << period << " s";
        // The steady state needs no reversing: for layers in series all its elements have the size
        // 1/R, whichever side comes first.
        EXPECT_TRUE(periodic_findings(steady, reversed(y)).empty()) << period << " s, reversed";
      }
    }
  }
}

TEST(Passivity, NoNetworkOfConductancesAndCapacitiesIsRefusedOrRemarked) {
  // Not even |y12| above one side's admittance, which is remarked only
  // because no theorem bars it for every component.
  for (const Network& network : random_networks(400)) {
    const AdmittanceMatrix steady = network_admittance(network, 0);
    ASSERT_TRUE(steady_state_findings(steady).empty()) << network.nodes << " nodes";
    for (const double period : kPeriods) {
      ASSERT_TRUE(periodic_findings(steady, network_admittance(network, period)).empty())
          << network.nodes << " nodes, " << period << " s";
    }
  }
}

TEST(Passivity, MatricesNoPassiveComponentHasAreRefusedAtTheirFirstFault) {
  const AdmittanceMatrix steady = surface_to_surface({{0.24, 0.8, 1800, 1000}}, 0);
  const AdmittanceMatrix day = surface_to_surface({{0.24, 0.8, 1800, 1000}}, 86400);
  // The conjugate turns the sign of iωC, which is what a negative capacity would do, and leaves
  // the real parts as they were.
  auto conj = [](const AdmittanceMatrix& y) {
    return AdmittanceMatrix{std::conj(y.y11), std::conj(y.y12), std::conj(y.y22)};
  };
  // The side is 1 or 2 for a fault of that side and 0 for one of the matrix as a whole.
  struct Case {
    const char* name;
    AdmittanceMatrix steady, periodic;
    PassivityCheck check;
    int side;
  };
  // The cases follow the order of the checks, as a matrix may fail several and the first is
  // compared. The last one isolates storage: its real parts pass with 4·4 - 1·1 = 15, while its
  // imaginary parts give 0.1·0.1 - 1·1 = -0.99, which no set of positive capacities can produce.
  const std::vector<Case> cases = {
      {"a zero matrix", steady, {0.0, 0.0, 0.0}, PassivityCheck::periodic_zero, 0},
      {"the period's flows counted the other way",
       steady,
       {-day.y11, -day.y12, -day.y22},
       PassivityCheck::diagonal_sign,
       1},
      {"one diagonal element of the other sign",
       steady,
       {day.y11, day.y12, -day.y22},
       PassivityCheck::diagonal_sign,
       2},
      {"a zero diagonal element", steady, {0.0, day.y12, day.y22}, PassivityCheck::diagonal_sign, 1},
      {"a negative heat capacity", steady, conj(day), PassivityCheck::admittance_lag, 1},
      {"a transmittance larger than both admittances, in phase",
       steady,
       {day.y11, -1.5 * std::abs(day.y11), day.y11},
       PassivityCheck::dissipation,
       0},
      {"a transmittance that stores more than the sides",
       steady,
       {Complexd(4, 0.1), Complexd(-1, -1), Complexd(4, 0.1)},
       PassivityCheck::storage,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PassivityFinding> findings = periodic_findings(c.steady, c.periodic);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(c.check, findings.front().check);
    EXPECT_TRUE(findings.front().refused);
    EXPECT_EQ(c.side, findings.front().side);
  }
}

TEST(Passivity, SteadyStatesOfNoPassiveComponentAreRefusedAndAnOpenBalanceRemarked) {
  struct Case {
    const char* name;
    AdmittanceMatrix steady;
    std::vector<PassivityFinding> findings;
  };
  // Refusal depends on the determinant: {1, -2, 1} gives 1 - 4 = -3 and is refused, while {1, -2,
  // 5} gives 5 - 4 = 1 and is remarked on for the balance of both sides. In the last case side 1
  // takes up 2.1 but passes on 2, whereas side 2 balances.
  const std::vector<Case> cases = {
      {"balanced", {2.0, -2.0, 2.0}, {}},
      {"heat lost within the rounding", {2.0, -2.0 * (1 - 0.5 * kBalanceRemarkShare), 2.0}, {}},
      {"positive diagonal with positive off-diagonal in the file",
       {-2.0, -2.0, -2.0},
       {{PassivityCheck::steady_signs, true, 1}, {PassivityCheck::steady_signs, true, 2}}},
      {"one side of the other sign", {2.0, -2.0, -2.0}, {{PassivityCheck::steady_signs, true, 2}}},
      {"|L12| beyond both diagonal elements", {1.0, -2.0, 1.0}, {{PassivityCheck::steady_dissipation, true, 0}}},
      {"|L12| beyond one of them",
       {1.0, -2.0, 5.0},
       {{PassivityCheck::steady_balance, false, 1}, {PassivityCheck::steady_balance, false, 2}}},
      {"heat lost on the way", {2.1, -2.0, 2.0}, {{PassivityCheck::steady_balance, false, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PassivityFinding> findings = steady_state_findings(c.steady);
    // The whole list is compared, so a superfluous finding fails too. The count has to match
    // before the loop indexes the expected findings.
    ASSERT_EQ(c.findings.size(), findings.size());
    for (std::size_t k = 0; k < findings.size(); ++k) {
      EXPECT_EQ(c.findings[k].check, findings[k].check);
      EXPECT_EQ(c.findings[k].refused, findings[k].refused);
      EXPECT_EQ(c.findings[k].side, findings[k].side);
    }
  }
}

TEST(Passivity, WhatALegitimateSetMayGiveIsRemarkedNotRefused) {
  const AdmittanceMatrix steady = surface_to_surface({{0.24, 0.8, 1800, 1000}}, 0);
  const AdmittanceMatrix day = surface_to_surface({{0.24, 0.8, 1800, 1000}}, 86400);
  struct Case {
    const char* name;
    AdmittanceMatrix steady, periodic;
    PassivityCheck check;
    int side;
  };
  // In the second case the real parts give 1·5 - 2·2 = 1 and the imaginary parts 0.1·0.5 - 0.1·0.1
  // = 0.04, so neither forbids the matrix. |y12| is about 2.002, above |y11| at 1.005. That 1.005
  // also lies just above the steady value of 1, which keeps the check against the steady state
  // quiet.
  const std::vector<Case> cases = {
      // The steady state of a wall ten times as conducting.
      {"a steady state above the period's admittance",
       {10.0 * steady.y11, 10.0 * steady.y12, 10.0 * steady.y22},
       day,
       PassivityCheck::below_steady_state,
       1},
      // Semi-definite real and imaginary parts, |y12| between |y11| and |y22|.
      {"a transmittance above one side's admittance",
       {1.0, -1.0, 1.0},
       {Complexd(1, 0.1), Complexd(-2, -0.1), Complexd(5, 0.5)},
       PassivityCheck::transmittance_above_side,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PassivityFinding> findings = periodic_findings(c.steady, c.periodic);
    ASSERT_FALSE(findings.empty());
    // No finding in the list may refuse, not just the first, since a single refusal would reject
    // the set.
    EXPECT_FALSE(any_refused(findings));
    EXPECT_EQ(c.check, findings.front().check);
    EXPECT_EQ(c.side, findings.front().side);
  }
}

}  // namespace
}  // namespace heatcap::dynamic
