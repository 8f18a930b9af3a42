#pragma once

namespace heatcap::section {

/// Starts MPI once per process, for the solvers built on it (hypre's
/// multigrid, PETSc): a program started without a launcher (mpirun) becomes
/// a singleton MPI process of one; under a launcher it joins the others.
/// MPI started here is finalised at exit, after every library that was
/// started on it afterwards (their exit handlers run first); MPI that the
/// program started itself is left to it. Built only with MPI.
void start_mpi();

/// The rank of this process in MPI's world; MPI is started if it is not yet.
int world_rank();

/// Keeps the leak checker away from what MPI and the libraries on it
/// allocate while they start and stop: Open MPI keeps some of it for the
/// life of the process and loses the rest when it unloads its components,
/// neither of which is a leak of this program. Nothing where no leak
/// checker runs.
class MpiAllocations {
 public:
  MpiAllocations();
  ~MpiAllocations();
  MpiAllocations(const MpiAllocations&) = delete;
  MpiAllocations& operator=(const MpiAllocations&) = delete;
};

}  // namespace heatcap::section
