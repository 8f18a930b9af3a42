#include "solvers/mpi_processes.h"

#include <mpi.h>

#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define HEATCAP_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEATCAP_LEAK_CHECKED 1
#endif
#endif
#ifdef HEATCAP_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace heatcap::section {
namespace {

void finalise_mpi() {
  [[maybe_unused]] const MpiAllocations quiet;
  MPI_Finalize();
}

}  // namespace

MpiAllocations::MpiAllocations() {
#ifdef HEATCAP_LEAK_CHECKED
  __lsan_disable();
#endif
}

MpiAllocations::~MpiAllocations() {
#ifdef HEATCAP_LEAK_CHECKED
  __lsan_enable();
#endif
}

void start_mpi() {
  static std::once_flag once;
  std::call_once(once, [] {
    int running = 0;
    MPI_Initialized(&running);
    if (running != 0) return;
    // Open MPI would start a daemon for a singleton, to spawn processes
    // later, unless told that it never will: the daemon outlives a short
    // run and costs a part of a second. Under a launcher the setting is not
    // read.
    setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);  // before MPI starts a thread
    int provided = 0;
    {
      [[maybe_unused]] const MpiAllocations quiet;
      MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided);
    }
    std::atexit(finalise_mpi);
  });
}

int world_rank() {
  start_mpi();
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}

}  // namespace heatcap::section
