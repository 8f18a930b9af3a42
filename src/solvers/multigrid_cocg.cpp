#include "solvers/multigrid_cocg.h"

#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <mpi.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <utility>

#include "solvers/iteration_failure.h"
#include "solvers/mpi_processes.h"

namespace heatcap::section {
namespace {

/// Every call into hypre, which keeps global state, one at a time.
std::mutex& hypre_lock() {
  static std::mutex lock;
  return lock;
}

void finalise_hypre() { HYPRE_Finalize(); }

/// Starts MPI (see start_mpi) and hypre once per process; hypre is
/// finalised at exit, before MPI.
void start_hypre() {
  static std::once_flag once;
  std::call_once(once, [] {
    start_mpi();
    HYPRE_Init();
    std::atexit(finalise_hypre);
  });
}

/// The bilinear form of COCG, xᵀy without conjugation (for real vectors the
/// dot product of conjugate gradients).
template <typename Vector>
typename Vector::Scalar unconjugated(const Vector& x, const Vector& y) {
  return (x.array() * y.array()).sum();
}

/// How one load's iterations ended.
struct Iterated {
  bool converged = false;
  bool broke_down = false;  // the recurrence divided by zero
  bool stalled = false;     // the true residual stopped falling: rounding holds it above the tolerance
  int iterations = 0;
  double residual = 0;  // ‖b − Aθ‖₂ / ‖b‖₂, the true residual at the end
};

}  // namespace

/// BoomerAMG's hierarchy of one real symmetric positive definite matrix,
/// applied as one V-cycle from zero: a symmetric preconditioner (the
/// smoother is symmetric Gauss–Seidel, forward on the way down and backward
/// on the way up), as conjugate gradients need.
class MultigridCocg::Multigrid {
 public:
  Multigrid() = default;
  Multigrid(const Multigrid&) = delete;
  Multigrid& operator=(const Multigrid&) = delete;
  ~Multigrid() {
    if (amg_ != nullptr) HYPRE_BoomerAMGDestroy(amg_);
    if (in_ != nullptr) HYPRE_IJVectorDestroy(in_);
    if (out_ != nullptr) HYPRE_IJVectorDestroy(out_);
    if (matrix_ != nullptr) HYPRE_IJMatrixDestroy(matrix_);
  }

  /// Builds the hierarchy of K + ωC; hypre's error, empty on success.
  std::string build(const Eigen::SparseMatrix<double>& stiffness, const Eigen::VectorXd& capacity, double omega) {
    const auto n = static_cast<HYPRE_Int>(stiffness.rows());
    const HYPRE_BigInt last = n - 1;
    rows_.resize(static_cast<std::size_t>(n));
    std::iota(rows_.begin(), rows_.end(), HYPRE_BigInt{0});
    // K is symmetric: its columns are its rows.
    std::vector<HYPRE_Int> row_sizes(static_cast<std::size_t>(n));
    std::vector<HYPRE_BigInt> columns;
    std::vector<HYPRE_Real> values;
    columns.reserve(static_cast<std::size_t>(stiffness.nonZeros()));
    values.reserve(static_cast<std::size_t>(stiffness.nonZeros()));
    for (HYPRE_Int row = 0; row < n; ++row) {
      for (Eigen::SparseMatrix<double>::InnerIterator it(stiffness, row); it; ++it) {
        columns.push_back(static_cast<HYPRE_BigInt>(it.row()));
        values.push_back(it.value() + (it.row() == row ? omega * capacity[row] : 0.0));
        ++row_sizes[static_cast<std::size_t>(row)];
      }
    }
    // One process owns every row: the communicator is this process alone,
    // so that a program started by a launcher with several processes still
    // solves its whole grid in each rather than a grid split without a plan.
    const std::vector<HYPRE_Int> no_coupling(static_cast<std::size_t>(n), 0);
    HYPRE_IJMatrixCreate(MPI_COMM_SELF, 0, last, 0, last, &matrix_);
    HYPRE_IJMatrixSetObjectType(matrix_, HYPRE_PARCSR);
    HYPRE_IJMatrixSetDiagOffdSizes(matrix_, row_sizes.data(), no_coupling.data());
    HYPRE_IJMatrixInitialize(matrix_);
    HYPRE_IJMatrixSetValues(matrix_, n, row_sizes.data(), rows_.data(), columns.data(), values.data());
    HYPRE_IJMatrixAssemble(matrix_);
    HYPRE_IJMatrixGetObject(matrix_, reinterpret_cast<void**>(&parcsr_));
    for (HYPRE_IJVector* vector : {&in_, &out_}) {
      HYPRE_IJVectorCreate(MPI_COMM_SELF, 0, last, vector);
      HYPRE_IJVectorSetObjectType(*vector, HYPRE_PARCSR);
      HYPRE_IJVectorInitialize(*vector);
      HYPRE_IJVectorAssemble(*vector);
    }
    HYPRE_IJVectorGetObject(in_, reinterpret_cast<void**>(&in_vector_));
    HYPRE_IJVectorGetObject(out_, reinterpret_cast<void**>(&out_vector_));

    HYPRE_BoomerAMGCreate(&amg_);
    HYPRE_BoomerAMGSetPrintLevel(amg_, 0);
    HYPRE_BoomerAMGSetCoarsenType(amg_, 10);  // HMIS
    HYPRE_BoomerAMGSetInterpType(amg_, 6);    // extended+i
    HYPRE_BoomerAMGSetPMaxElmts(amg_, 4);
    HYPRE_BoomerAMGSetStrongThreshold(amg_, 0.25);
    // One forward Gauss–Seidel sweep on the way down and one backward on the way up
    // (ℓ1-weighted): a symmetric cycle at half the sweeps of symmetric Gauss–Seidel
    // at both; Gaussian elimination on the coarsest level.
    HYPRE_BoomerAMGSetCycleRelaxType(amg_, 13, 1);
    HYPRE_BoomerAMGSetCycleRelaxType(amg_, 14, 2);
    HYPRE_BoomerAMGSetCycleRelaxType(amg_, 9, 3);
    HYPRE_BoomerAMGSetMaxIter(amg_, 1);
    HYPRE_BoomerAMGSetTol(amg_, 0.0);
    HYPRE_ClearAllErrors();
    const HYPRE_Int error = HYPRE_BoomerAMGSetup(amg_, parcsr_, in_vector_, out_vector_);
    HYPRE_ClearAllErrors();
    if (error != 0) {
      return "hypre error " + std::to_string(error);
    }
    return {};
  }

  /// out = M⁻¹ in, one V-cycle from zero.
  void apply(const Eigen::VectorXd& in, Eigen::VectorXd& out) {
    const auto n = static_cast<HYPRE_Int>(rows_.size());
    out.resize(in.size());
    HYPRE_IJVectorSetValues(in_, n, rows_.data(), in.data());
    HYPRE_ParVectorSetConstantValues(out_vector_, 0.0);
    HYPRE_BoomerAMGSolve(amg_, parcsr_, in_vector_, out_vector_);
    HYPRE_ClearAllErrors();  // a single cycle "fails" to converge to a tolerance of 0
    HYPRE_IJVectorGetValues(out_, n, rows_.data(), out.data());
  }

  /// out = M⁻¹ in for a complex vector: the real and imaginary parts apart.
  void apply(const Eigen::VectorXcd& in, Eigen::VectorXcd& out) {
    real_in_ = in.real();
    apply(real_in_, real_out_);
    imaginary_in_ = in.imag();
    apply(imaginary_in_, imaginary_out_);
    out.resize(in.size());
    out.real() = real_out_;
    out.imag() = imaginary_out_;
  }

 private:
  std::vector<HYPRE_BigInt> rows_;
  HYPRE_IJMatrix matrix_ = nullptr;
  HYPRE_ParCSRMatrix parcsr_ = nullptr;
  HYPRE_IJVector in_ = nullptr, out_ = nullptr;
  HYPRE_ParVector in_vector_ = nullptr, out_vector_ = nullptr;
  HYPRE_Solver amg_ = nullptr;
  Eigen::VectorXd real_in_, real_out_, imaginary_in_, imaginary_out_;
};

namespace {

/// A θ = b by preconditioned COCG from θ = 0 (in real arithmetic: conjugate
/// gradients), A = K + iω diag(C). Stops at the tolerance of the true
/// residual; restarts from the true residual when the recurrence's has
/// drifted below it.
template <typename Vector, typename Preconditioner>
Iterated iterate(const Eigen::SparseMatrix<double>& stiffness, const Eigen::VectorXd& capacity, double omega,
                 const Vector& load, Preconditioner& preconditioner, const MultigridCocgSettings& settings,
                 Vector& solution) {
  using Scalar = typename Vector::Scalar;
  const Eigen::Index n = load.size();
  // K θ + iω C θ, K symmetric: its columns are its rows.
  auto times_a = [&](const Vector& x, Vector& y) {
    y.resize(n);
    for (Eigen::Index row = 0; row < n; ++row) {
      Scalar sum{0};
      for (Eigen::SparseMatrix<double>::InnerIterator it(stiffness, row); it; ++it) sum += it.value() * x[it.row()];
      if constexpr (std::is_same_v<Scalar, std::complex<double>>) sum += Scalar(0, omega * capacity[row]) * x[row];
      y[row] = sum;
    }
  };
  Iterated result;
  solution = Vector::Zero(n);
  const double load_norm = load.norm();
  if (load_norm == 0) {
    result.converged = true;
    return result;
  }
  Vector r = load, z, p, q;
  preconditioner.apply(r, z);
  p = z;
  Scalar rho = unconjugated(r, z);
  double restarted_at = 1;  // the true residual at the last restart, the start's at first
  while (result.iterations < settings.most_iterations) {
    times_a(p, q);
    const Scalar mu = unconjugated(p, q);
    if (!std::isfinite(std::abs(mu)) || std::abs(mu) == 0 || std::abs(rho) == 0) {
      result.broke_down = true;
      break;
    }
    const Scalar alpha = rho / mu;
    solution += alpha * p;
    r -= alpha * q;
    ++result.iterations;
    result.residual = r.norm() / load_norm;
    if (result.residual < settings.tolerance) {
      // Confirm with the true residual; restart from it if the recurrence drifted.
      times_a(solution, q);
      r = load - q;
      result.residual = r.norm() / load_norm;
      if (result.residual < settings.tolerance) {
        result.converged = true;
        return result;
      }
      // A restart that has not halved the true residual of the one before
      // will not reach the tolerance: the recurrence runs below what the
      // rounding of K θ lets the true residual fall to.
      if (result.residual > 0.5 * restarted_at) {
        result.stalled = true;
        return result;
      }
      restarted_at = result.residual;
      preconditioner.apply(r, z);
      p = z;
      rho = unconjugated(r, z);
      continue;
    }
    preconditioner.apply(r, z);
    const Scalar next_rho = unconjugated(r, z);
    p = z + (next_rho / rho) * p;
    rho = next_rho;
  }
  // The residual reached, as it truly is.
  times_a(solution, q);
  result.residual = (load - q).norm() / load_norm;
  return result;
}

/// Why a load was not solved: what broke off, for which period, and the
/// residual it had reached.
std::string not_converged(const Iterated& done, const std::string& period, double tolerance) {
  const std::string iterations = std::to_string(done.iterations) + " iterations";
  const std::string how = done.broke_down ? "broke down after " + iterations
                          : done.stalled  ? "stalled after " + iterations
                                          : "did not converge within " + iterations;
  return iteration_failure(how, period, done.residual, tolerance);
}

}  // namespace

MultigridCocg::MultigridCocg(MultigridCocgSettings settings) : settings_(settings) {}

MultigridCocg::~MultigridCocg() {
  const std::lock_guard<std::mutex> guard(hypre_lock());
  multigrid_.reset();
}

std::vector<int> MultigridCocg::node_order(const Lattice& nodes) const {
  std::vector<int> position(nodes.size());
  std::iota(position.begin(), position.end(), 0);
  return position;
}

void MultigridCocg::prepare(const SectionSystem& system) {
  start_hypre();
  system_ = &system;
  const std::lock_guard<std::mutex> guard(hypre_lock());
  multigrid_.reset();
}

double MultigridCocg::period_memory_bytes() const {
  // The hierarchy: the matrix, its coarser levels and the interpolations,
  // measured at about 5 times the matrix of K + ωC (12 bytes a non-zero);
  // the iteration's five complex vectors and the preconditioner's four real
  // ones per node, and the solutions.
  const auto nodes = static_cast<double>(system_->stiffness.rows());
  const auto non_zeros = static_cast<double>(system_->stiffness.nonZeros());
  const auto loads = static_cast<double>(system_->loads.cols());
  return 5 * 12 * non_zeros + (5 * 16 + 4 * 8 + 16 * loads) * nodes;
}

std::string MultigridCocg::built_multigrid(double omega, const std::string& period) {
  multigrid_.reset();
  auto multigrid = std::make_unique<Multigrid>();
  if (std::string error = multigrid->build(system_->stiffness, system_->capacity, omega); !error.empty()) {
    return "the multigrid preconditioner could not be built for " + period + " (" + error + ")";
  }
  multigrid_ = std::move(multigrid);
  return {};
}

Result<SteadySolution> MultigridCocg::solve_steady() {
  const std::lock_guard<std::mutex> guard(hypre_lock());
  if (std::string failure = built_multigrid(0, period_name(0)); !failure.empty()) return bad_input(std::move(failure));
  const Eigen::MatrixXd& loads = system_->loads;
  SteadySolution solution{Eigen::MatrixXd(loads.rows(), loads.cols())};
  last_iterations_ = 0;
  for (Eigen::Index load = 0; load < loads.cols(); ++load) {
    Eigen::VectorXd temperatures;
    const Iterated done = iterate(system_->stiffness, system_->capacity, 0.0, Eigen::VectorXd(loads.col(load)),
                                  *multigrid_, settings_, temperatures);
    last_iterations_ = std::max(last_iterations_, done.iterations);
    if (!done.converged) return bad_input(not_converged(done, period_name(0), settings_.tolerance));
    solution.temperatures.col(load) = temperatures;
  }
  return solution;
}

Result<PeriodSolution> MultigridCocg::solve_period(double period_s) {
  const std::lock_guard<std::mutex> guard(hypre_lock());
  const double omega = angular_frequency(period_s);
  const std::string period = period_name(period_s);
  if (std::string failure = built_multigrid(omega, period); !failure.empty()) return bad_input(std::move(failure));
  const Eigen::MatrixXd& loads = system_->loads;
  PeriodSolution solution{Eigen::MatrixXcd(loads.rows(), loads.cols())};
  last_iterations_ = 0;
  for (Eigen::Index load = 0; load < loads.cols(); ++load) {
    Eigen::VectorXcd temperatures;
    const Iterated done =
        iterate(system_->stiffness, system_->capacity, omega,
                Eigen::VectorXcd(loads.col(load).cast<std::complex<double>>()), *multigrid_, settings_, temperatures);
    last_iterations_ = std::max(last_iterations_, done.iterations);
    if (!done.converged) return bad_input(not_converged(done, period, settings_.tolerance));
    solution.temperatures.col(load) = temperatures;
  }
  return solution;
}

}  // namespace heatcap::section
