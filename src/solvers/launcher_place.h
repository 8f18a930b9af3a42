#pragma once

namespace heatcap::section {

/// This process's place among the processes of an MPI launcher (mpirun,
/// mpiexec), read from the launcher's environment before MPI starts: Open
/// MPI's OMPI_COMM_WORLD_RANK and OMPI_COMM_WORLD_SIZE, else PMI_RANK and
/// PMI_SIZE (MPICH's Hydra and the launchers on PMI); rank 0 of 1 without
/// a launcher, or under one that sets neither.
struct LauncherPlace {
  int rank = 0;
  int processes = 1;
};
LauncherPlace launcher_place();

}  // namespace heatcap::section
