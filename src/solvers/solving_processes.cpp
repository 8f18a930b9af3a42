/*
 * Joins the processes that solve one system, over MPI's world with PETSc and as a world of one
 * without it. The constructor finds the rank and the counts that the other methods rely on;
 * share() derives each range of rows from them without communication, and gathered_on_first() uses
 * the same split to place the rows it receives. The two free functions work without an object and
 * ask MPI for its state first.
 */
#include "solvers/solving_processes.h"

#include <cstdio>
#include <vector>

#ifdef HEATCAP_HAVE_MPI
#include <mpi.h>

#include "solvers/mpi_processes.h"
#endif

#include "solvers/launcher_place.h"

namespace heatcap::section {

#ifdef HEATCAP_HAVE_PETSC

SolvingProcesses::SolvingProcesses() {
  start_mpi();
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &count_);
  // The program decides who speaks and writes, and its cell limit, from the
  // launcher's environment, read before MPI starts. A launcher that sets
  // none of it would have every process speak and write the same folder:
  // the world must be the one the environment named.
  if (count_ != launcher_place().processes) {
    // One process prints and aborts, so the message appears once.
    if (rank_ == 0) {
      std::fprintf(stderr,
                   "heatcap-section: MPI runs %d processes, but the launcher's environment names %d (Open MPI's "
                   "OMPI_COMM_WORLD_RANK and _SIZE, or PMI_RANK and PMI_SIZE); start it with mpirun or mpiexec\n",
                   count_, launcher_place().processes);
      std::fflush(stderr);
      MPI_Abort(MPI_COMM_WORLD, 1);
    }
    MPI_Barrier(MPI_COMM_WORLD);  // until the first process's abort ends this one
  }
  // Splitting by shared memory groups the processes of one machine; only the group's size is kept,
  // so the communicator is freed at once.
  MPI_Comm machine = MPI_COMM_NULL;
  MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &machine);
  MPI_Comm_size(machine, &on_machine_);
  MPI_Comm_free(&machine);
}

// Entries are added place by place, so every process must pass a part of the same shape.
Eigen::MatrixXcd SolvingProcesses::summed(const Eigen::MatrixXcd& part) const {
  Eigen::MatrixXcd sum(part.rows(), part.cols());
  MPI_Allreduce(part.data(), sum.data(), static_cast<int>(part.size()), MPI_C_DOUBLE_COMPLEX, MPI_SUM, MPI_COMM_WORLD);
  return sum;
}

bool SolvingProcesses::any(bool said) const {
  int mine = said ? 1 : 0, all = 0;
  MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  return all != 0;
}

double SolvingProcesses::largest(double value) const {
  double all = 0;
  MPI_Allreduce(&value, &all, 1, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
  return all;
}

Eigen::MatrixXd SolvingProcesses::gathered_on_first(const Eigen::MatrixXd& rows, std::size_t unknowns) const {
  std::vector<int> counts, starts;
  if (rank_ == 0) {
    for (int process = 0; process < count_; ++process) {
      // A copy with another rank yields that process's range, so the counts and starts need no
      // message; each process must therefore pass exactly the rows of its share().
      SolvingProcesses other = *this;
      other.rank_ = process;
      const RowRange range = other.share(unknowns);
      counts.push_back(static_cast<int>(range.size()));
      starts.push_back(static_cast<int>(range.first));
    }
  }
  Eigen::MatrixXd whole;
  if (rank_ == 0) whole.resize(static_cast<Eigen::Index>(unknowns), rows.cols());
  // Eigen stores columns one after another, so a process's rows are contiguous only within one
  // column of the whole: each column takes its own gather.
  for (Eigen::Index column = 0; column < rows.cols(); ++column) {
    MPI_Gatherv(rows.col(column).data(), static_cast<int>(rows.rows()), MPI_DOUBLE,
                rank_ == 0 ? whole.col(column).data() : nullptr, counts.data(), starts.data(), MPI_DOUBLE, 0,
                MPI_COMM_WORLD);
  }
  return whole;
}

#else

SolvingProcesses::SolvingProcesses() = default;
Eigen::MatrixXcd SolvingProcesses::summed(const Eigen::MatrixXcd& part) const { return part; }
bool SolvingProcesses::any(bool said) const { return said; }
double SolvingProcesses::largest(double value) const { return value; }
Eigen::MatrixXd SolvingProcesses::gathered_on_first(const Eigen::MatrixXd& rows, std::size_t /*unknowns*/) const {
  return rows;
}

#endif

// With 10 unknowns on 4 processes, base is 2 and longer is 2: the ranges are 0–3, 3–6, 6–8 and
// 8–10, ends excluded.
RowRange SolvingProcesses::share(std::size_t unknowns) const {
  const auto processes = static_cast<std::size_t>(count_), rank = static_cast<std::size_t>(rank_);
  const std::size_t base = unknowns / processes, longer = unknowns % processes;
  const std::size_t first = rank * base + std::min(rank, longer);
  return {first, first + base + (rank < longer ? 1 : 0)};
}

void abort_solving_processes(const char* message) {
#ifdef HEATCAP_HAVE_MPI
  int started = 0, finalised = 0, count = 1;
  MPI_Initialized(&started);
  MPI_Finalized(&finalised);
  // MPI's communicators may be used only between its start and its finalisation.
  if (started == 0 || finalised != 0) return;
  MPI_Comm_size(MPI_COMM_WORLD, &count);
  if (count < 2) return;
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  MPI_Abort(MPI_COMM_WORLD, 1);
#else
  static_cast<void>(message);
#endif
}

int first_process_status(int status) {
#ifdef HEATCAP_HAVE_MPI
  int started = 0, finalised = 0;
  MPI_Initialized(&started);
  MPI_Finalized(&finalised);
  // The broadcast overwrites the status on every rank but 0.
  if (started != 0 && finalised == 0) MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD);
#endif
  return status;
}

}  // namespace heatcap::section
