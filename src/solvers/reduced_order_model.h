#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <cstddef>
#include <memory>
#include <vector>

#include "solvers/solver.h"

namespace heatcap::section {

/// How far the reduced-order model grows its basis.
struct ReducedOrderSettings {
  /// A period is solved once its flows change by less than this, relative
  /// to its largest flow, from one basis size to the next.
  double tolerance = 1e-8;
  /// The most basis vectors before a period counts as not converged.
  Eigen::Index largest_basis = 3000;
};

/// A reduced-order model of (K + iωC) θ = B for every period from one
/// real Cholesky factorisation of K (CHOLMOD's supernodal LLᵀ with its own
/// fill-reducing ordering).
///
/// The basis V spans the block Krylov space of K⁻¹C from the loads:
/// V₀ = K⁻¹B, V_{j+1} = K⁻¹C V_j. It is orthonormal in the inner product of
/// K, not of C: C is only semi-definite (fixed nodes, and any node without
/// capacity, have none), so a C-orthonormalisation would throw away the
/// part of K⁻¹B that C does not see, and with it the exact steady state,
/// while K is positive definite on every vector. Each new block is
/// K-orthogonalised against the basis twice (classical block Gram–Schmidt
/// with reorthogonalisation) and then column by column against itself; a
/// column whose K-norm falls below kDeflation of its norm before is
/// dropped (deflation), and a block that loses every column means that the
/// space is invariant: the model is then exact.
///
/// The projection gives Kᵣ = VᵀKV = I (to rounding), Cᵣ = VᵀCV (symmetric,
/// semi-definite) and Bᵣ = VᵀB. With Cᵣ = QΛQᵀ every period is diagonal:
/// y = Q (I + iωΛ)⁻¹ QᵀBᵣ and θ ≈ V y; ω = 0 gives V VᵀB = K⁻¹B exactly,
/// since K⁻¹B lies in the span. The steady state itself is solved with the
/// factor directly.
///
/// A period grows the basis, by about an eighth each time, until its flows
/// (the face-flow rows applied to V y) change by less than the tolerance
/// relative to their largest element between two basis sizes; a later
/// period starts from the basis the earlier ones left. The periods share
/// the basis, so one solver solves them all (periods_in_parallel() is
/// false). Memory: the factor, and V with n × basis size doubles.
class ReducedOrderModel : public SectionSolver {
 public:
  explicit ReducedOrderModel(ReducedOrderSettings settings = {});
  ~ReducedOrderModel() override;
  ReducedOrderModel(const ReducedOrderModel&) = delete;
  ReducedOrderModel& operator=(const ReducedOrderModel&) = delete;

  /// The nodes row by row: CHOLMOD orders the unknowns itself.
  std::vector<int> node_order(const Lattice& nodes) const override;

  void prepare(const SectionSystem& system) override;
  Result<SteadySolution> solve_steady() override;
  Result<PeriodSolution> solve_period(double period_s) override;

  /// Every period is solved from the one basis: a period needs no more
  /// than its θ block (n × environments complex values).
  double period_memory_bytes() const override;
  bool periods_in_parallel() const override { return false; }

  /// The basis vectors so far.
  Eigen::Index basis_size() const { return size_; }
  /// The non-zeros of the Cholesky factor L, 0 before it is made.
  std::size_t factor_non_zeros() const { return factor_non_zeros_; }

 private:
  /// Relative K-norm below which a new basis column is dropped.
  static constexpr double kDeflation = 1e-10;

  /// The reduced model at one basis size: Cᵣ = QΛQᵀ, and what a period needs.
  struct Reduced {
    Eigen::Index size = 0;
    Eigen::VectorXd eigenvalues;  // Λ
    Eigen::MatrixXd q;            // Q
    Eigen::MatrixXd q_loads;      // QᵀBᵣ
    Eigen::MatrixXd conductance;  // face conductance rows · V Q
    Eigen::MatrixXd capacity;     // face capacity rows · V Q
    /// z for ω, y = Q z: (I + iωΛ)⁻¹ QᵀBᵣ.
    Eigen::MatrixXcd coordinates(double omega) const;
    /// The coupling flows for ω and those coordinates, by which the basis
    /// is judged converged. A system without face rows (a junction, whose
    /// flows are taken from its surfaces, not from its faces) is judged by
    /// the loads' responses Bᵀθ = (QᵀBᵣ)ᵀz instead: every flow of a
    /// junction is such a response plus terms of the fixed nodes' balance.
    Eigen::MatrixXcd flows(double omega, const Eigen::MatrixXcd& z) const;
  };

  /// Factorises K unless done, or says why it could not (again, once it failed).
  Status factorised();
  /// Adds a K-orthonormalised block to the basis: the columns of block
  /// that are new to it. The number of columns added.
  Eigen::Index append(Eigen::MatrixXd block);
  /// Grows the basis by about an eighth (at least a block); false when it
  /// cannot grow (the space is invariant or the largest basis is reached).
  bool grow();
  Reduced reduced() const;

  ReducedOrderSettings settings_;
  const SectionSystem* system_ = nullptr;
  struct Factor;
  std::unique_ptr<Factor> factor_;
  Status failure_;
  std::size_t factor_non_zeros_ = 0;
  Eigen::MatrixXd basis_;  // V in its first size_ columns, room for more
  Eigen::Index size_ = 0;
  Eigen::Index last_block_begin_ = 0, last_block_size_ = 0;  // the block that K⁻¹C maps next
  bool invariant_ = false;
  // The face-flow rows (environments × n) and the projections, grown with the basis.
  Eigen::SparseMatrix<double, Eigen::RowMajor> face_conductance_, face_capacity_;
  Eigen::MatrixXd reduced_capacity_;                                  // Cᵣ
  Eigen::MatrixXd reduced_loads_;                                     // Bᵣ
  Eigen::MatrixXd reduced_conductance_rows_, reduced_capacity_rows_;  // F V, G V
  Reduced previous_, current_;
};

}  // namespace heatcap::section
