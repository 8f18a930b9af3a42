/*
 * Solves a symmetric conduction system for its steady state and for periodic loads, projecting the
 * periods onto one growing set of vectors. The stiffness is factorised at the first solve after
 * prepare, and both kinds of solve share that factor and the basis, whichever comes first. For a
 * period, growing the basis alternates with diagonalising the small projected system until the
 * flows settle or the space is exhausted. prepare has to precede the solves, and the system is
 * held by pointer, so it must outlive them.
 */
#include "solvers/reduced_order_model.h"

#include <Eigen/CholmodSupport>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <complex>
#include <new>
#include <numeric>
#include <sstream>
#include <utility>

namespace heatcap::section {

// CHOLMOD reads the lower triangle alone, while the products in solve_steady and append use the
// stiffness as stored, so the matrix has to hold both triangles.
struct ReducedOrderModel::Factor {
  Eigen::CholmodSupernodalLLT<Eigen::SparseMatrix<double>, Eigen::Lower> llt;
};

namespace {

/// The face-flow rows of the system, one per environment: conductances or capacities.
Eigen::SparseMatrix<double, Eigen::RowMajor> face_rows(const SectionSystem& system, bool capacity) {
  std::vector<Eigen::Triplet<double>> entries;
  for (std::size_t a = 0; a < system.faces.size(); ++a) {
    const FaceFlow& face = system.faces[a];
    for (std::size_t k = 0; k < face.unknown.size(); ++k) {
      const double value = capacity ? face.capacity_J_per_mK[k] : face.conductance_W_per_mK[k];
      if (value != 0) entries.emplace_back(static_cast<int>(a), face.unknown[k], value);
    }
  }
  Eigen::SparseMatrix<double, Eigen::RowMajor> rows(static_cast<Eigen::Index>(system.faces.size()),
                                                    system.stiffness.cols());
  rows.setFromTriplets(entries.begin(), entries.end());
  return rows;
}

/// A period in s as written: whole seconds without decimals.
std::string period_text(double period_s) {
  std::ostringstream text;
  text << period_s;
  return text.str();
}

/// Whether some node has more than four neighbours: a three-dimensional grid.
bool three_dimensional(const Eigen::SparseMatrix<double>& k) {
  for (Eigen::Index column = 0; column < k.outerSize(); ++column) {
    // The stored entries are the neighbours plus the diagonal: 5 inside a plane grid, 7 inside a
    // spatial one. The pointer difference counts them only in a compressed matrix.
    if (k.outerIndexPtr()[column + 1] - k.outerIndexPtr()[column] > 5) return true;
  }
  return false;
}

double largest_magnitude(const Eigen::MatrixXcd& m) { return m.size() == 0 ? 0 : m.cwiseAbs().maxCoeff(); }

}  // namespace

ReducedOrderModel::ReducedOrderModel(ReducedOrderSettings settings) : settings_(settings) {}
// Defined here, where Factor is complete, as the unique_ptr's deleter requires.
ReducedOrderModel::~ReducedOrderModel() = default;

std::vector<int> ReducedOrderModel::node_order(const Lattice& nodes) const {
  std::vector<int> position(nodes.size());
  std::iota(position.begin(), position.end(), 0);
  return position;
}

void ReducedOrderModel::prepare(const SectionSystem& system) {
  system_ = &system;
  factor_.reset();
  failure_ = Status();
  factor_non_zeros_ = 0;
  basis_.resize(system.stiffness.rows(), 0);
  size_ = last_block_begin_ = last_block_size_ = 0;
  invariant_ = false;
  face_conductance_ = face_rows(system, false);
  face_capacity_ = face_rows(system, true);
  const auto environments = static_cast<Eigen::Index>(system.environments());
  reduced_capacity_.resize(0, 0);
  // Empty in the dimension that grows but already right in the other: append enlarges these with
  // NoChange and relies on the counts set here.
  reduced_loads_.resize(0, system.loads.cols());
  reduced_conductance_rows_.resize(environments, 0);
  reduced_capacity_rows_.resize(environments, 0);
  // Size 0 marks both models as absent. A leftover one that happened to match the new basis size
  // would be reused by solve_period.
  previous_ = current_ = Reduced{};
}

double ReducedOrderModel::period_memory_bytes() const {
  return static_cast<double>(sizeof(std::complex<double>)) * static_cast<double>(system_->loads.size());
}

Status ReducedOrderModel::factorised() {
  // factor_ is set before the attempt, so a failure is remembered too: later calls return it
  // without trying again until prepare resets both.
  if (factor_) return failure_;
  factor_ = std::make_unique<Factor>();
  auto& llt = factor_->llt;
  llt.cholmod().print = 0;  // a failure is returned with its reason, not printed
  if (three_dimensional(system_->stiffness)) {
    // On a three-dimensional grid minimum degree leaves several times the
    // fill of nested dissection; CHOLMOD would order by both and keep the
    // better. METIS's nested dissection alone saves the first's time. (The
    // two-dimensional grids keep CHOLMOD's own choice, and their results.)
    llt.cholmod().nmethods = 1;
    llt.cholmod().method[0].ordering = CHOLMOD_METIS;
    llt.cholmod().postorder = 1;
  }
  try {
    llt.analyzePattern(system_->stiffness);
    if (llt.cholmod().status == CHOLMOD_OK) llt.factorize(system_->stiffness);
  } catch (const std::bad_alloc&) {
    return failure_ = out_of_memory_problem("the memory ran out while factorising the matrix");
  }
  const int status = llt.cholmod().status;
  if (status == CHOLMOD_OUT_OF_MEMORY)
    return failure_ = out_of_memory_problem("the memory ran out while factorising the matrix");
  if (status == CHOLMOD_NOT_POSDEF || (status == CHOLMOD_OK && llt.info() != Eigen::Success)) {
    return failure_ = bad_input("the stiffness matrix is not positive definite: its Cholesky factorisation failed");
  }
  if (status != CHOLMOD_OK)
    return failure_ = bad_input("CHOLMOD failed to factorise the matrix (status " + std::to_string(status) + ")");
  factor_non_zeros_ = static_cast<std::size_t>(llt.cholmod().lnz);
  return failure_;
}

Result<SteadySolution> ReducedOrderModel::solve_steady() {
  if (Status factored = factorised(); !factored) return factored.problem();
  Eigen::MatrixXd temperatures = factor_->llt.solve(system_->loads);
  // One step of refinement: the factor's rounding grows with the contrast of
  // the conductivities (aluminium beside insulation).
  const Eigen::MatrixXd residual = system_->loads - system_->stiffness * temperatures;
  temperatures += factor_->llt.solve(residual);
  // Only an empty basis takes the steady solution as its first block; after an earlier period it
  // already starts from these vectors. last_block_begin_ is still 0 from prepare.
  if (size_ == 0) {
    last_block_size_ = append(temperatures);
    invariant_ = last_block_size_ == 0;
  }
  return SteadySolution{std::move(temperatures)};
}

Eigen::Index ReducedOrderModel::append(Eigen::MatrixXd block) {
  const Eigen::SparseMatrix<double>& k = system_->stiffness;
  const Eigen::Index n = k.rows();
  // The K-norms before, against which a column's collapse is measured.
  Eigen::MatrixXd kw = k * block;
  const Eigen::VectorXd before = block.cwiseProduct(kw).colwise().sum().transpose().cwiseMax(0).cwiseSqrt();
  // Classical block Gram–Schmidt against the basis, twice.
  for (int pass = 0; pass < 2 && size_ > 0; ++pass) {
    // The first pass reuses the product computed for the norms; by the second the block has
    // changed, so it must be renewed.
    if (pass > 0) kw.noalias() = k * block;
    const Eigen::MatrixXd h = basis_.leftCols(size_).transpose() * kw;
    block.noalias() -= basis_.leftCols(size_) * h;
  }
  if (basis_.cols() < size_ + block.cols()) {
    // Room for twice the columns: a copy now and then, not at every block.
    Eigen::MatrixXd wider(n, std::max<Eigen::Index>(2 * basis_.cols(), size_ + block.cols()));
    // Columns from size_ on stay uninitialised, so readers must keep to the first size_.
    wider.leftCols(size_) = basis_.leftCols(size_);
    basis_.swap(wider);
  }
  const Eigen::Index begin = size_;
  for (Eigen::Index c = 0; c < block.cols(); ++c) {
    Eigen::VectorXd w = block.col(c);
    // Against the columns of this block already taken, twice as well.
    for (int pass = 0; pass < 2 && size_ > begin; ++pass) {
      const Eigen::VectorXd kv = k * w;
      const Eigen::VectorXd h = basis_.middleCols(begin, size_ - begin).transpose() * kv;
      w.noalias() -= basis_.middleCols(begin, size_ - begin) * h;
    }
    const double norm = std::sqrt(std::max(0.0, w.dot(k * w)));
    // The norm is compared with that of the column as it came in: one that entered with 2 is
    // dropped at 2e-10 or less. A zero load is dropped as well, and so, typically, is the second
    // of two equal loads, of which only rounding is left.
    if (!(norm > kDeflation * before[c]) || norm == 0) continue;  // deflated
    basis_.col(size_++) = w / norm;
  }
  const Eigen::Index added = size_ - begin;
  if (added == 0) return 0;

  // The projections of the new columns: Cᵣ's new rows and columns, Bᵣ's
  // new rows, the face-flow rows' new columns.
  const auto fresh = basis_.middleCols(begin, added);
  // fresh is a view into basis_, not a copy, so basis_ must not be reallocated before the last
  // projection below.
  const Eigen::MatrixXd c_fresh = system_->capacity.asDiagonal() * fresh;
  const Eigen::MatrixXd coupling = basis_.leftCols(size_).transpose() * c_fresh;
  reduced_capacity_.conservativeResize(size_, size_);
  // With 6 old vectors and 4 new ones, coupling is 10 × 4 and fills columns 6 to 9, its transpose
  // rows 6 to 9. The old 6 × 6 corner stays valid because vectors already taken never change.
  reduced_capacity_.block(0, begin, size_, added) = coupling;
  reduced_capacity_.block(begin, 0, added, size_) = coupling.transpose();
  reduced_loads_.conservativeResize(size_, Eigen::NoChange);
  reduced_loads_.bottomRows(added) = fresh.transpose() * system_->loads;
  reduced_conductance_rows_.conservativeResize(Eigen::NoChange, size_);
  reduced_conductance_rows_.rightCols(added) = face_conductance_ * fresh;
  reduced_capacity_rows_.conservativeResize(Eigen::NoChange, size_);
  reduced_capacity_rows_.rightCols(added) = face_capacity_ * fresh;
  return added;
}

bool ReducedOrderModel::grow() {
  const Eigen::Index start = size_, n = system_->stiffness.rows();
  // From 80 vectors with a last block of 4 the target is 80 + max(4, 10) = 90; whole blocks are
  // added, so growth ends at 92 if nothing is deflated.
  const Eigen::Index target = size_ + std::max(last_block_size_, size_ / 8);
  while (size_ < target) {
    if (size_ >= n) {
      invariant_ = true;
      return false;
    }
    // Checked before a block is added, so 2998 vectors and a block of 4 can end at 3002 under a
    // limit of 3000. Growth made in this call still returns true, which lets the caller test the
    // last size before failing.
    if (size_ >= settings_.largest_basis) return size_ > start;
    const Eigen::MatrixXd c_block =
        system_->capacity.asDiagonal() * basis_.middleCols(last_block_begin_, last_block_size_);
    const Eigen::Index begin = size_;
    const Eigen::Index added = append(factor_->llt.solve(c_block));
    if (added == 0) {
      // Blocks added earlier in this call stay in the basis. False together with invariant_ makes
      // solve_period rebuild the model and accept it, not report a failure.
      invariant_ = true;
      return false;
    }
    last_block_begin_ = begin;
    last_block_size_ = added;
  }
  return true;
}

ReducedOrderModel::Reduced ReducedOrderModel::reduced() const {
  Reduced r;
  r.size = size_;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(reduced_capacity_);
  r.eigenvalues = eigen.eigenvalues();
  r.q = eigen.eigenvectors();
  r.q_loads = r.q.transpose() * reduced_loads_;
  r.conductance = reduced_conductance_rows_ * r.q;
  r.capacity = reduced_capacity_rows_ * r.q;
  return r;
}

Eigen::MatrixXcd ReducedOrderModel::Reduced::coordinates(double omega) const {
  Eigen::MatrixXcd z = q_loads.cast<std::complex<double>>();
  // The real part 1 keeps the divisor away from zero. With ω = 0.001 and an eigenvalue of 1000 it
  // is 1 + i: the row shrinks by √2 and lags by 45°.
  for (Eigen::Index i = 0; i < z.rows(); ++i) z.row(i) /= std::complex<double>(1, omega * eigenvalues[i]);
  return z;
}

Eigen::MatrixXcd ReducedOrderModel::Reduced::flows(double omega, const Eigen::MatrixXcd& z) const {
  // Neither form's shape depends on the basis size, so the flows of two sizes can be subtracted.
  if (conductance.rows() == 0) return q_loads.transpose().cast<std::complex<double>>() * z;
  const Eigen::MatrixXcd rows =
      conductance.cast<std::complex<double>>() + std::complex<double>(0, omega) * capacity.cast<std::complex<double>>();
  return rows * z;
}

Result<PeriodSolution> ReducedOrderModel::solve_period(double period_s) {
  if (Status factored = factorised(); !factored) return factored.problem();
  if (size_ == 0 && !invariant_) {
    last_block_size_ = append(factor_->llt.solve(system_->loads));
    invariant_ = last_block_size_ == 0;
  }
  const double omega = angular_frequency(period_s);
  Eigen::MatrixXcd z;
  for (;;) {
    // Both models outlive the call: a later period on which they already agree needs no growth and
    // no new eigendecomposition. The first period has no previous model, so it grows at least once
    // unless the space is invariant.
    if (current_.size != size_) {
      previous_ = std::move(current_);
      current_ = reduced();
    }
    z = current_.coordinates(omega);
    if (invariant_) break;
    if (previous_.size > 0) {
      const Eigen::MatrixXcd flows = current_.flows(omega, z);
      const Eigen::MatrixXcd before = previous_.flows(omega, previous_.coordinates(omega));
      // The comparison includes equality so that flows that are all zero count as converged.
      if (largest_magnitude(flows - before) <= settings_.tolerance * largest_magnitude(flows)) break;
    }
    if (!grow() && !invariant_) {
      return bad_input("the reduced-order model did not converge within " + std::to_string(size_) +
                       " basis vectors for the period of " + period_text(period_s) + " s");
    }
  }
  // θ = V Q z, the real and imaginary parts in one product.
  const Eigen::MatrixXcd y = current_.q * z;
  const Eigen::Index loads = y.cols();
  Eigen::MatrixXd parts(size_, 2 * loads);
  parts << y.real(), y.imag();
  const Eigen::MatrixXd product = basis_.leftCols(size_) * parts;
  PeriodSolution solution;
  // With 3 loads, product has 6 columns: 0 to 2 real, 3 to 5 imaginary. The resize comes first
  // because real() and imag() write into existing storage.
  solution.temperatures.resize(product.rows(), loads);
  solution.temperatures.real() = product.leftCols(loads);
  solution.temperatures.imag() = product.rightCols(loads);
  return solution;
}

}  // namespace heatcap::section
