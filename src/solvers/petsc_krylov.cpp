#include "solvers/petsc_krylov.h"

#include <mpi.h>
#include <petscksp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <numeric>
#include <utility>

#include "solvers/iteration_failure.h"
#include "solvers/mpi_processes.h"

namespace heatcap::section {
namespace {

/// Every call into PETSc, which keeps global state, one at a time.
std::mutex& petsc_lock() {
  static std::mutex lock;
  return lock;
}

void finalise_petsc() {
  [[maybe_unused]] const MpiAllocations quiet;
  PetscFinalize();
}

/// Starts MPI (see start_mpi) and PETSc on it once per process; PETSc is
/// finalised at exit, before MPI, which it leaves running. PETSc's errors
/// come back as codes rather than as messages on the console, and its
/// signal handler is left out: a fault is the program's, reported as any.
void start_petsc() {
  static std::once_flag once;
  std::call_once(once, [] {
    start_mpi();
    [[maybe_unused]] const MpiAllocations quiet;
    PetscOptionsSetValue(nullptr, "-no_signal_handler", nullptr);
    PetscInitializeNoArguments();
    PetscPushErrorHandler(PetscReturnErrorHandler, nullptr);
    std::atexit(finalise_petsc);
  });
}

/// PETSc's text for an error code.
std::string petsc_error(PetscErrorCode code) {
  const char* text = nullptr;
  PetscErrorMessage(code, &text, nullptr);
  return "PETSc error " + std::to_string(static_cast<int>(code)) +
         (text != nullptr ? std::string(" (") + text + ")" : "");
}

/// How one load's iterations ended.
struct Iterated {
  bool converged = false;
  std::string how;  // what ended them when they did not converge
  int iterations = 0;
  double residual = 0;  // ‖b − Aθ‖₂ / ‖b‖₂, the true residual at the end
  std::string error;    // PETSc's, when a call failed
};

/// The most vectors of GMRES's basis: enough for the iterations of the
/// examples' and the benchmark's periods without a restart.
constexpr PetscInt kGmresRestart = 60;

std::string iterations_text(int iterations) { return std::to_string(iterations) + " iterations"; }

}  // namespace

/// PETSc's matrices of A = K + iωC and of the preconditioning K + ωC over
/// MPI's world, each process holding the rows of its share, the vectors of
/// one load and the Krylov solver with its multigrid preconditioner.
class PetscKrylov::Krylov {
 public:
  explicit Krylov(const PetscKrylovSettings& settings) : settings_(settings) {}
  Krylov(const Krylov&) = delete;
  Krylov& operator=(const Krylov&) = delete;
  ~Krylov() {
    if (scatter_ != nullptr) VecScatterDestroy(&scatter_);
    for (Vec* vector : {&gathered_, &residual_, &solution_, &load_}) {
      if (*vector != nullptr) VecDestroy(vector);
    }
    if (ksp_ != nullptr) KSPDestroy(&ksp_);
    for (Mat* matrix : {&preconditioning_, &matrix_}) {
      if (*matrix != nullptr) MatDestroy(matrix);
    }
  }

  /// Makes the matrices of K's pattern on this process's rows, the vectors
  /// and the solver; PETSc's error, empty on success.
  std::string make(const SystemRows& rows) {
    rows_ = &rows;
    const auto n = static_cast<PetscInt>(rows.unknowns);
    const auto size = static_cast<PetscInt>(rows.rows.size());
    first_ = static_cast<PetscInt>(rows.rows.first);
    end_ = static_cast<PetscInt>(rows.rows.end);
    // The coupling to rows of other processes is the off-diagonal block of
    // PETSc's storage.
    std::vector<PetscInt> own(static_cast<std::size_t>(size)), others(static_cast<std::size_t>(size));
    for (Eigen::Index row = 0; row < rows.stiffness.rows(); ++row) {
      for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(rows.stiffness, row); it; ++it) {
        const auto column = static_cast<PetscInt>(it.col());
        ++(column >= first_ && column < end_ ? own : others)[static_cast<std::size_t>(row)];
      }
    }
    for (Mat* matrix : {&matrix_, &preconditioning_}) {
      PetscErrorCode e = MatCreate(PETSC_COMM_WORLD, matrix);
      if (!e) e = MatSetSizes(*matrix, size, size, n, n);
      if (!e) e = MatSetType(*matrix, MATAIJ);
      if (!e) e = MatSeqAIJSetPreallocation(*matrix, 0, own.data());
      if (!e) e = MatMPIAIJSetPreallocation(*matrix, 0, own.data(), 0, others.data());
      if (!e) e = MatSetOption(*matrix, MAT_NEW_NONZERO_ALLOCATION_ERR, PETSC_TRUE);
      if (e) return petsc_error(e);
    }
    PetscErrorCode e = MatCreateVecs(matrix_, &solution_, &load_);
    if (!e) e = VecDuplicate(load_, &residual_);
    if (!e) e = KSPCreate(PETSC_COMM_WORLD, &ksp_);
    if (!e) e = KSPSetTolerances(ksp_, settings_.tolerance, 0.0, PETSC_DEFAULT, settings_.most_iterations);
    PC preconditioner = nullptr;
    if (!e) e = KSPGetPC(ksp_, &preconditioner);
    if (!e) e = PCSetType(preconditioner, PCGAMG);
    if (!e) e = PCGAMGSetType(preconditioner, PCGAMGAGG);
    // The aggregates and the interpolation of the first matrix (K, the
    // steady state's) serve every period, only the coarse matrices being
    // formed anew: measured on the perforated block at 1 mm, the same
    // iterations (at most 37 a load) in two thirds of the time.
    if (!e) e = PCGAMGSetReuseInterpolation(preconditioner, PETSC_TRUE);
    if (!e) e = KSPSetOptionsPrefix(ksp_, "section_");
    if (e) return petsc_error(e);
    return {};
  }

  /// The Krylov method of a frequency: conjugate gradients for the steady
  /// state, K being symmetric positive definite; GMRES for a period.
  /// PETSc's conjugate gradients with the unconjugated form xᵀy (COCG)
  /// would be the short recurrence of A = Aᵀ, but PETSc 3.18 takes a
  /// change of sign of the real part of pᵀAp for an indefinite matrix and
  /// breaks off (DIVERGED_INDEFINITE_MAT within a few iterations on the
  /// examples); GMRES keeps its iterations as few as the steady state's.
  /// Its basis holds up to kGmresRestart vectors before it restarts.
  std::string set_method(double omega) {
    PetscErrorCode e = KSPSetType(ksp_, omega == 0 ? KSPCG : KSPGMRES);
    if (!e && omega != 0) e = KSPGMRESSetRestart(ksp_, kGmresRestart);
    if (!e) e = KSPSetNormType(ksp_, KSP_NORM_UNPRECONDITIONED);
    if (!e) e = KSPSetPCSide(ksp_, omega == 0 ? PC_LEFT : PC_RIGHT);
    if (!e) e = KSPSetFromOptions(ksp_);
    if (e) return petsc_error(e);
    return {};
  }

  /// The values of A = K + iωC and of K + ωC on this process's rows, and
  /// the solver set up on them (the multigrid hierarchy of K + ωC);
  /// PETSc's error, empty on success.
  std::string set_frequency(double omega) {
    std::vector<PetscInt> columns;
    std::vector<PetscScalar> values, preconditioning;
    for (PetscInt row = first_; row < end_; ++row) {
      columns.clear();
      values.clear();
      preconditioning.clear();
      const Eigen::Index local = row - first_;
      for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(rows_->stiffness, local); it; ++it) {
        const bool diagonal = it.col() == row;
        const double c = diagonal ? omega * rows_->capacity[local] : 0.0;
        columns.push_back(static_cast<PetscInt>(it.col()));
        values.emplace_back(it.value(), c);
        preconditioning.emplace_back(it.value() + c, 0.0);
      }
      const auto count = static_cast<PetscInt>(columns.size());
      PetscErrorCode e = MatSetValues(matrix_, 1, &row, count, columns.data(), values.data(), INSERT_VALUES);
      if (!e) e = MatSetValues(preconditioning_, 1, &row, count, columns.data(), preconditioning.data(), INSERT_VALUES);
      if (e) return petsc_error(e);
    }
    for (Mat matrix : {matrix_, preconditioning_}) {
      PetscErrorCode e = MatAssemblyBegin(matrix, MAT_FINAL_ASSEMBLY);
      if (!e) e = MatAssemblyEnd(matrix, MAT_FINAL_ASSEMBLY);
      if (!e) e = MatSetOption(matrix, MAT_SYMMETRIC, PETSC_TRUE);
      if (e) return petsc_error(e);
    }
    // K + ωC is real, symmetric and positive definite: its eigenvalue
    // estimates for the smoothers may use conjugate gradients.
    PetscErrorCode e = MatSetOption(preconditioning_, MAT_HERMITIAN, PETSC_TRUE);
    if (!e) e = MatSetOption(preconditioning_, MAT_SPD, PETSC_TRUE);
    if (e) return petsc_error(e);
    if (std::string failure = set_method(omega); !failure.empty()) return failure;
    e = KSPSetOperators(ksp_, matrix_, preconditioning_);
    if (!e) e = KSPSetUp(ksp_);
    if (e) return petsc_error(e);
    return {};
  }

  /// A θ = load from θ = 0, restarted from the solution reached while the
  /// recurrence's residual runs below the true one; `load` and `solution`
  /// hold this process's rows.
  Iterated solve(const Eigen::Ref<const Eigen::VectorXd>& load, Eigen::Ref<Eigen::VectorXcd> solution) {
    Iterated done;
    PetscScalar* entries = nullptr;
    if (const PetscErrorCode e = VecGetArray(load_, &entries)) return failed(done, e);
    for (PetscInt row = 0; row < end_ - first_; ++row) entries[row] = PetscScalar(load[row], 0.0);
    if (const PetscErrorCode e = VecRestoreArray(load_, &entries)) return failed(done, e);
    PetscReal load_norm = 0;
    if (const PetscErrorCode e = VecNorm(load_, NORM_2, &load_norm)) return failed(done, e);
    if (load_norm == 0) {
      solution.setZero();
      done.converged = true;
      return done;
    }
    double restarted_at = std::numeric_limits<double>::infinity();
    bool from_zero = true;
    for (;;) {
      PetscErrorCode e = KSPSetInitialGuessNonzero(ksp_, from_zero ? PETSC_FALSE : PETSC_TRUE);
      if (!e) e = KSPSolve(ksp_, load_, solution_);
      PetscInt iterations = 0;
      KSPConvergedReason reason = KSP_CONVERGED_ITERATING;
      if (!e) e = KSPGetIterationNumber(ksp_, &iterations);
      if (!e) e = KSPGetConvergedReason(ksp_, &reason);
      // The true residual b − Aθ.
      PetscReal residual_norm = 0;
      if (!e) e = MatMult(matrix_, solution_, residual_);
      if (!e) e = VecAYPX(residual_, -1.0, load_);
      if (!e) e = VecNorm(residual_, NORM_2, &residual_norm);
      if (e) return failed(done, e);
      done.iterations += static_cast<int>(iterations);
      done.residual = static_cast<double>(residual_norm / load_norm);
      if (done.residual < settings_.tolerance) {
        done.converged = true;
        break;
      }
      if (reason == KSP_DIVERGED_ITS) {
        done.how = "did not converge within " + iterations_text(done.iterations);
        return done;
      }
      if (reason < 0) {
        done.how = "broke down after " + iterations_text(done.iterations) + " (" + KSPConvergedReasons[reason] + ")";
        return done;
      }
      // Converged by the recurrence, not truly: a restart that has not halved
      // the true residual of the one before will not reach the tolerance.
      if (done.residual > 0.5 * restarted_at || done.iterations >= settings_.most_iterations) {
        done.how = (done.iterations >= settings_.most_iterations ? "did not converge within " : "stalled after ") +
                   iterations_text(done.iterations);
        return done;
      }
      restarted_at = done.residual;
      from_zero = false;
    }
    const PetscScalar* own = nullptr;
    if (const PetscErrorCode e = VecGetArrayRead(solution_, &own)) return failed(done, e);
    std::copy(own, own + solution.size(), solution.data());
    if (const PetscErrorCode restored = VecRestoreArrayRead(solution_, &own)) return failed(done, restored);
    return done;
  }

  /// The last solution of every process, on every process, into `whole`;
  /// PETSc's error, empty on success.
  std::string gather(Eigen::Ref<Eigen::VectorXcd> whole) {
    PetscErrorCode e = scatter_ == nullptr ? VecScatterCreateToAll(solution_, &scatter_, &gathered_) : 0;
    if (!e) e = VecScatterBegin(scatter_, solution_, gathered_, INSERT_VALUES, SCATTER_FORWARD);
    if (!e) e = VecScatterEnd(scatter_, solution_, gathered_, INSERT_VALUES, SCATTER_FORWARD);
    const PetscScalar* all = nullptr;
    if (!e) e = VecGetArrayRead(gathered_, &all);
    if (e) return petsc_error(e);
    std::copy(all, all + whole.size(), whole.data());
    if (const PetscErrorCode restored = VecRestoreArrayRead(gathered_, &all)) return petsc_error(restored);
    return {};
  }

  /// The rows of this process.
  PetscInt share() const { return end_ - first_; }

 private:
  static Iterated failed(Iterated done, PetscErrorCode code) {
    done.converged = false;
    done.error = petsc_error(code);
    return done;
  }

  const PetscKrylovSettings& settings_;
  const SystemRows* rows_ = nullptr;
  PetscInt first_ = 0, end_ = 0;
  Mat matrix_ = nullptr, preconditioning_ = nullptr;
  Vec load_ = nullptr, solution_ = nullptr, residual_ = nullptr, gathered_ = nullptr;
  VecScatter scatter_ = nullptr;
  KSP ksp_ = nullptr;
};

PetscKrylov::PetscKrylov(const PetscKrylovSettings& settings) : settings_(settings) {}

PetscKrylov::~PetscKrylov() {
  const std::lock_guard<std::mutex> guard(petsc_lock());
  krylov_.reset();
}

std::vector<int> PetscKrylov::node_order(const Lattice& nodes) const {
  std::vector<int> position(nodes.size());
  std::iota(position.begin(), position.end(), 0);
  return position;
}

void PetscKrylov::prepare(const SectionSystem& system) {
  start_petsc();
  const std::lock_guard<std::mutex> guard(petsc_lock());
  system_ = &system;
  rows_ = nullptr;
  own_rows_.reset();
  krylov_.reset();
}

void PetscKrylov::prepare(const SystemRows& rows) {
  start_petsc();
  const std::lock_guard<std::mutex> guard(petsc_lock());
  system_ = nullptr;
  rows_ = &rows;
  own_rows_.reset();
  krylov_.reset();
}

double PetscKrylov::period_memory_bytes() const {
  // This process's share of the two matrices (a complex value and a column
  // index a non-zero, the preconditioning one as large) and of the
  // hierarchy, measured at about 3 times a matrix, and the iteration's
  // complex vectors; the solutions of its rows, or of every node where
  // every process gathers them.
  const SystemRows* rows = rows_ != nullptr ? rows_ : own_rows_ ? &*own_rows_ : nullptr;
  const auto whole_nodes = static_cast<double>(system_ != nullptr ? system_->stiffness.rows() : 0);
  const auto whole_non_zeros = static_cast<double>(system_ != nullptr ? system_->stiffness.nonZeros() : 0);
  const auto loads = static_cast<double>(system_ != nullptr ? system_->loads.cols() : rows->loads.cols());
  const double nodes = rows != nullptr ? static_cast<double>(rows->rows.size()) : whole_nodes;
  const double non_zeros = rows != nullptr ? static_cast<double>(rows->stiffness.nonZeros()) : whole_non_zeros;
  const double solutions = system_ != nullptr ? whole_nodes : nodes;
  return 5 * 20 * non_zeros + 8 * 16 * nodes + (16 + 16 * loads) * solutions;
}

const SystemRows& PetscKrylov::rows_of_process() {
  if (rows_ != nullptr) return *rows_;
  if (!own_rows_) {
    // This process's rows of the whole system, PETSc's split: K is
    // symmetric, its columns are its rows.
    const auto n = static_cast<PetscInt>(system_->stiffness.rows());
    PetscInt size = PETSC_DECIDE, whole = n;
    PetscSplitOwnership(PETSC_COMM_WORLD, &size, &whole);
    PetscInt after = 0;
    MPI_Scan(&size, &after, 1, MPIU_INT, MPI_SUM, PETSC_COMM_WORLD);
    SystemRows& own = own_rows_.emplace();
    own.rows = {static_cast<std::size_t>(after - size), static_cast<std::size_t>(after)};
    own.unknowns = static_cast<std::size_t>(n);
    own.stiffness = system_->stiffness.middleCols(after - size, size).transpose();
    own.capacity = system_->capacity.segment(after - size, size);
    own.loads = system_->loads.middleRows(after - size, size);
  }
  return *own_rows_;
}

Result<RowSolution> PetscKrylov::solved(double omega, const std::string& period, Eigen::MatrixXcd* whole) {
  const SystemRows& rows = rows_of_process();
  if (krylov_ == nullptr) {
    auto krylov = std::make_unique<Krylov>(settings_);
    if (std::string error = krylov->make(rows); !error.empty()) {
      return bad_input("the PETSc solver could not be set up for " + period + ": " + error);
    }
    krylov_ = std::move(krylov);
  }
  if (std::string error = krylov_->set_frequency(omega); !error.empty()) {
    return bad_input("the PETSc preconditioner could not be built for " + period + ": " + error);
  }
  RowSolution solution;
  solution.temperatures.resize(rows.loads.rows(), rows.loads.cols());
  if (whole != nullptr) whole->resize(static_cast<Eigen::Index>(rows.unknowns), rows.loads.cols());
  const auto failed = [&period](const std::string& error) {
    return bad_input("the PETSc solver failed for " + period + ": " + error);
  };
  last_iterations_ = 0;
  for (Eigen::Index load = 0; load < rows.loads.cols(); ++load) {
    const Iterated done = krylov_->solve(rows.loads.col(load), solution.temperatures.col(load));
    last_iterations_ = std::max(last_iterations_, done.iterations);
    if (!done.error.empty()) return failed(done.error);
    if (!done.converged) return bad_input(iteration_failure(done.how, period, done.residual, settings_.tolerance));
    solution.residual = std::max(solution.residual, done.residual);
    if (whole == nullptr) continue;
    if (std::string error = krylov_->gather(whole->col(load)); !error.empty()) return failed(error);
  }
  return solution;
}

Result<SteadySolution> PetscKrylov::solve_steady() {
  const std::lock_guard<std::mutex> guard(petsc_lock());
  Eigen::MatrixXcd temperatures;
  const Result<RowSolution> solution = solved(0, period_name(0), &temperatures);
  if (!solution) return solution.problem();
  return SteadySolution{temperatures.real()};
}

Result<PeriodSolution> PetscKrylov::solve_period(double period_s) {
  const std::lock_guard<std::mutex> guard(petsc_lock());
  Eigen::MatrixXcd temperatures;
  const Result<RowSolution> solution = solved(angular_frequency(period_s), period_name(period_s), &temperatures);
  if (!solution) return solution.problem();
  return PeriodSolution{std::move(temperatures)};
}

Result<RowSolution> PetscKrylov::solve(double period_s) {
  const std::lock_guard<std::mutex> guard(petsc_lock());
  return solved(angular_frequency(period_s), period_name(period_s), nullptr);
}

}  // namespace heatcap::section
