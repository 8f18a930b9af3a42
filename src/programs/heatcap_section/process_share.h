#pragma once

#include <string>

#include "files/file_system.h"

namespace heatcap::section_program {

/// This process's place among the processes of an MPI launcher (mpirun,
/// mpiexec), read from the launcher's environment before MPI starts: Open
/// MPI's OMPI_COMM_WORLD_RANK and OMPI_COMM_WORLD_SIZE, else PMI_RANK and
/// PMI_SIZE (MPICH's Hydra and the launchers on PMI); rank 0 of 1 without
/// a launcher.
struct LauncherPlace {
  int rank = 0;
  int processes = 1;
};
LauncherPlace launcher_place();

/// The files of a process that solves beside the one that writes (a rank
/// other than 0 under an MPI launcher): it reads the inputs as every
/// process does and writes nothing, every file set "written" without a
/// trace, so that the folder is written once.
class ReadOnlyFiles : public FileSystem {
 public:
  explicit ReadOnlyFiles(FileSystem& files) : files_(files) {}
  Status write_set(const FileSet& set) override;

 protected:
  std::unique_ptr<InputFile> open_existing(const std::string& name) override;
  std::unique_ptr<OutputFile> open_or_create(const std::string& name) override;

 private:
  FileSystem& files_;
};

}  // namespace heatcap::section_program
