#include "solvers/multigrid_cocg.h"

#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <mpi.h>

#include <Eigen/LU>

#include <algorithm>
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

  /// Builds the hierarchy of K + ωC with the settings of a two- or
  /// three-dimensional grid, or gives hypre's error.
  Status build(const Eigen::SparseMatrix<double>& stiffness, const Eigen::VectorXd& capacity, double omega,
               bool three_dimensional) {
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
    if (three_dimensional) {
      // Seven-point couplings: the usual threshold of 0.5 for them, and one
      // level of aggressive coarsening (multipass interpolation from the
      // first), which cuts the hierarchy and with it every cycle: on the
      // 50³ block of bench/section-solvers-3d a quarter less time and
      // memory for 43 iterations at most instead of 34; two levels took
      // 54 iterations and more time.
      HYPRE_BoomerAMGSetStrongThreshold(amg_, 0.5);
      HYPRE_BoomerAMGSetAggNumLevels(amg_, 1);
      HYPRE_BoomerAMGSetAggInterpType(amg_, 4);
    } else {
      HYPRE_BoomerAMGSetStrongThreshold(amg_, 0.25);
    }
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
      return bad_input("hypre error " + std::to_string(error));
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

/// y = A x for A = K + iω diag(C) (in real arithmetic K alone); K is
/// symmetric: its columns are its rows.
template <typename Vector>
void system_times(const Eigen::SparseMatrix<double>& stiffness, const Eigen::VectorXd& capacity, double omega,
                  const Vector& x, Vector& y) {
  using Scalar = typename Vector::Scalar;
  const Eigen::Index n = x.size();
  y.resize(n);
  for (Eigen::Index row = 0; row < n; ++row) {
    Scalar sum{0};
    for (Eigen::SparseMatrix<double>::InnerIterator it(stiffness, row); it; ++it) sum += it.value() * x[it.row()];
    if constexpr (std::is_same_v<Scalar, std::complex<double>>) sum += Scalar(0, omega * capacity[row]) * x[row];
    y[row] = sum;
  }
}

/// Whether a start θ (of the load's size) already solves A θ = b to the
/// tolerance: ‖b − Aθ‖₂ < tolerance · ‖b‖₂.
template <typename Vector>
bool start_solves(const Eigen::SparseMatrix<double>& stiffness, const Eigen::VectorXd& capacity, double omega,
                  const Vector& load, double tolerance, const Vector& start) {
  if (start.size() != load.size()) return false;
  Vector applied;
  system_times(stiffness, capacity, omega, start, applied);
  return (load - applied).norm() < tolerance * load.norm();
}

/// A θ = b by preconditioned COCG (in real arithmetic: conjugate
/// gradients), A = K + iω diag(C), from the θ given (of the load's size)
/// or from zero, until the true residual is below the tolerance; restarts
/// from the true residual when the recurrence's has drifted below it.
template <typename Vector, typename Preconditioner>
Iterated iterate(const Eigen::SparseMatrix<double>& stiffness, const Eigen::VectorXd& capacity, double omega,
                 const Vector& load, Preconditioner& preconditioner, double tolerance, int most_iterations,
                 Vector& solution) {
  const Eigen::Index n = load.size();
  using Scalar = typename Vector::Scalar;
  auto times_a = [&](const Vector& x, Vector& y) { system_times(stiffness, capacity, omega, x, y); };
  Iterated result;
  const double load_norm = load.norm();
  if (load_norm == 0) {
    solution = Vector::Zero(n);
    result.converged = true;
    return result;
  }
  Vector r = load, z, p, q;
  double restarted_at = 1;  // the true residual at the last restart, the start's at first
  if (solution.size() == n) {
    times_a(solution, q);
    r = load - q;
    restarted_at = result.residual = r.norm() / load_norm;
    if (result.residual < tolerance) {
      result.converged = true;
      return result;
    }
  } else {
    solution = Vector::Zero(n);
  }
  preconditioner.apply(r, z);
  p = z;
  Scalar rho = unconjugated(r, z);
  while (result.iterations < most_iterations) {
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
    if (result.residual < tolerance) {
      // Confirm with the true residual; restart from it if the recurrence drifted.
      times_a(solution, q);
      r = load - q;
      result.residual = r.norm() / load_norm;
      if (result.residual < tolerance) {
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

MultigridCocg::MultigridCocg(const MultigridCocgSettings& settings) : settings_(settings) {}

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
  three_dimensional_ = false;
  const Eigen::SparseMatrix<double>& k = system.stiffness;
  for (Eigen::Index column = 0; column < k.outerSize() && !three_dimensional_; ++column) {
    three_dimensional_ = k.outerIndexPtr()[column + 1] - k.outerIndexPtr()[column] > 5;
  }
  built_omega_ = last_omega_ = 0;
  hierarchies_built_ = 0;
  recycled_.resize(three_dimensional_ ? k.rows() : 0, 0);
  recycled_size_ = 0;
  recycled_stiffness_.resize(0, 0);
  recycled_capacity_.resize(0, 0);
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
  // In three dimensions also the earlier solutions that loads start from.
  const double recycled = recycling() ? 8 * static_cast<double>(settings_.recycled_vectors) : 0;
  return 5 * 12 * non_zeros + (5 * 16 + 4 * 8 + 16 * loads + recycled) * nodes;
}

Status MultigridCocg::built_multigrid(double omega, const std::string& period) {
  multigrid_.reset();
  auto multigrid = std::make_unique<Multigrid>();
  if (const Status built = multigrid->build(system_->stiffness, system_->capacity, omega, three_dimensional_); !built) {
    return bad_input("the multigrid preconditioner could not be built for " + period + " (" + built.problem().message +
                     ")");
  }
  multigrid_ = std::move(multigrid);
  built_omega_ = omega;
  ++hierarchies_built_;
  return {};
}

bool MultigridCocg::recycling() const { return three_dimensional_ && settings_.recycled_vectors > 0; }

Eigen::VectorXcd MultigridCocg::recycled_start(double omega, const Eigen::Ref<const Eigen::VectorXd>& load) const {
  const Eigen::Index m = recycled_size_;
  if (m == 0) return {};
  const auto w = recycled_.leftCols(m);
  const Eigen::MatrixXcd reduced = recycled_stiffness_.topLeftCorner(m, m).cast<std::complex<double>>() +
                                   std::complex<double>(0, omega) * recycled_capacity_.topLeftCorner(m, m);
  const Eigen::VectorXcd y = reduced.partialPivLu().solve((w.transpose() * load).cast<std::complex<double>>());
  Eigen::VectorXcd start(load.size());
  start.real() = w * y.real();
  start.imag() = w * y.imag();
  return start;
}

void MultigridCocg::recycle(const Eigen::Ref<const Eigen::VectorXd>& solved) {
  const Eigen::Index m = recycled_size_;
  if (m >= settings_.recycled_vectors) return;
  const double before = solved.norm();
  if (before == 0) return;
  Eigen::VectorXd v = solved;
  // Classical Gram–Schmidt against the space, twice.
  for (int pass = 0; pass < 2 && m > 0; ++pass) {
    const Eigen::VectorXd h = recycled_.leftCols(m).transpose() * v;
    v.noalias() -= recycled_.leftCols(m) * h;
  }
  const double norm = v.norm();
  if (!(norm > 1e-8 * before)) return;  // already (nearly) in the space
  v /= norm;
  if (recycled_.cols() == m) recycled_.conservativeResize(Eigen::NoChange, settings_.recycled_vectors);
  recycled_.col(m) = v;
  const Eigen::VectorXd kv = system_->stiffness * v, cv = system_->capacity.cwiseProduct(v);
  const Eigen::Index size = m + 1;
  recycled_stiffness_.conservativeResize(size, size);
  recycled_capacity_.conservativeResize(size, size);
  const Eigen::VectorXd ks = recycled_.leftCols(size).transpose() * kv, cs = recycled_.leftCols(size).transpose() * cv;
  recycled_stiffness_.col(m) = ks;
  recycled_stiffness_.row(m) = ks.transpose();
  recycled_capacity_.col(m) = cs;
  recycled_capacity_.row(m) = cs.transpose();
  recycled_size_ = size;
}

Status MultigridCocg::multigrid_for_period(double omega, double previous, const std::string& period) {
  const double reach = three_dimensional_ ? std::max(1.0, settings_.hierarchy_reach) : 1.0;
  if (multigrid_ && built_omega_ > 0 && omega >= built_omega_ / reach && omega <= built_omega_ * reach) return {};
  // Periods usually come from the shortest to the longest, ω falling: the
  // new hierarchy then sits a factor below ω and reaches the next periods
  // down to ω / reach²; for ω rising, a factor above.
  const bool rising = previous > 0 && omega > previous;
  return built_multigrid(rising ? omega * reach : omega / reach, period);
}

Result<SteadySolution> MultigridCocg::solve_steady() {
  const std::lock_guard<std::mutex> guard(hypre_lock());
  if (!multigrid_ || built_omega_ != 0) {
    if (Status built = built_multigrid(0, period_name(0)); !built) return built.problem();
  }
  const Eigen::MatrixXd& loads = system_->loads;
  SteadySolution solution{Eigen::MatrixXd(loads.rows(), loads.cols())};
  last_iterations_ = 0;
  for (Eigen::Index load = 0; load < loads.cols(); ++load) {
    Eigen::VectorXd temperatures;
    if (recycling()) temperatures = recycled_start(0.0, loads.col(load)).real();
    const Iterated done = iterate(system_->stiffness, system_->capacity, 0.0, Eigen::VectorXd(loads.col(load)),
                                  *multigrid_, settings_.steady_tolerance, settings_.most_iterations, temperatures);
    last_iterations_ = std::max(last_iterations_, done.iterations);
    if (!done.converged) return bad_input(not_converged(done, period_name(0), settings_.steady_tolerance));
    if (recycling()) recycle(temperatures);
    solution.temperatures.col(load) = temperatures;
  }
  return solution;
}

Result<PeriodSolution> MultigridCocg::solve_period(double period_s) {
  const std::lock_guard<std::mutex> guard(hypre_lock());
  const double omega = angular_frequency(period_s);
  const std::string period = period_name(period_s);
  const double previous = last_omega_;
  last_omega_ = omega;
  const Eigen::MatrixXd& loads = system_->loads;
  PeriodSolution solution{Eigen::MatrixXcd(loads.rows(), loads.cols())};
  last_iterations_ = 0;
  for (Eigen::Index load = 0; load < loads.cols(); ++load) {
    const Eigen::VectorXcd b = loads.col(load).cast<std::complex<double>>();
    Eigen::VectorXcd temperatures;
    if (recycling()) temperatures = recycled_start(omega, loads.col(load));
    // A start from the earlier solutions that already solves the load
    // needs no hierarchy: the long periods' often do.
    if (start_solves(system_->stiffness, system_->capacity, omega, b, settings_.tolerance, temperatures)) {
      solution.temperatures.col(load) = temperatures;
      continue;
    }
    if (Status built = multigrid_for_period(omega, previous, period); !built) return built.problem();
    const Iterated done = iterate(system_->stiffness, system_->capacity, omega, b, *multigrid_, settings_.tolerance,
                                  settings_.most_iterations, temperatures);
    last_iterations_ = std::max(last_iterations_, done.iterations);
    if (!done.converged) return bad_input(not_converged(done, period, settings_.tolerance));
    if (recycling()) {
      recycle(temperatures.real());
      recycle(temperatures.imag());
    }
    solution.temperatures.col(load) = temperatures;
  }
  return solution;
}

}  // namespace heatcap::section
