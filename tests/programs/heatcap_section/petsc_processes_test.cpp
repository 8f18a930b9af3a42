// heatcap-section with --solver petsc under mpirun: several processes solve
// one section together, each assembling only its rows, and write its
// folder once; the first alone speaks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "formats/matrix_file.h"
#include "support/section_program_runs.h"

namespace heatcap::section_program {
namespace {

#if defined(HEATCAP_HAVE_PETSC) && defined(HEATCAP_MPIEXEC)

namespace fs = std::filesystem;
using testing::folder_listing;
using testing::ProgramRun;
using testing::read_file;

/// The matrices of a folder by file name.
std::map<std::string, CondMatrix> matrices_of(const fs::path& folder) {
  std::map<std::string, CondMatrix> matrices;
  for (const std::string& name : folder_listing(folder)) {
    if (!name.ends_with(".ILW")) continue;
    const std::string bytes = read_file(folder / name);
    EXPECT_EQ(kMatrixFileBytes, bytes.size()) << folder / name;
    if (bytes.size() != kMatrixFileBytes) continue;
    matrices[name] = decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
        reinterpret_cast<const unsigned char*>(bytes.data()), kMatrixFileBytes));
  }
  return matrices;
}

/// The largest difference of two matrices' elements relative to the largest element.
double relative_difference(const CondMatrix& a, const CondMatrix& b) {
  const Complex as[] = {a.l11, a.l12, a.l21, a.l22}, bs[] = {b.l11, b.l12, b.l21, b.l22};
  auto size = [](Complex z) { return std::hypot(z.re.value(), z.im.value()); };
  double difference = 0, largest = 0;
  for (int k = 0; k < 4; ++k) {
    difference = std::max(difference, size(as[k] - bs[k]));
    largest = std::max(largest, size(bs[k]));
  }
  return difference / largest;
}

/// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

/// Runs of heatcap-section under mpirun in folders of `dir`.
struct PetscProcesses : testing::SectionProgramRuns {
  void SetUp() override {
    // Open MPI refuses to start as root unless told that it is meant.
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    // Under a launcher Open MPI's own threads (its process manager's)
    // allocate while MPI starts, in components unloaded at its end, and lose
    // it: the leak checker cannot be kept from those threads' allocations or
    // told their module. The sanitizers' other checks stay on.
    if (kLeakChecked) {
      const char* options = std::getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
    }
  }

  /// heatcap-section on `processes` processes in a fresh folder `run_dir`.
  ProgramRun launched(int processes, const fs::path& run_dir, const std::vector<std::string>& arguments) {
    fs::create_directory(run_dir);
    std::vector<std::string> command = {"--oversubscribe", "-n", std::to_string(processes), testing::kSectionProgram};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramRun done = testing::run_program(HEATCAP_MPIEXEC, command, run_dir, {}, console.path());
    EXPECT_FALSE(done.timed_out) << processes << " processes";
    return done;
  }

  /// A section solved by the LU and by 1, 2 and 4 processes of the PETSc
  /// solver: one folder with the LU's files, one console text, the same
  /// matrices within the iterations' tolerance.
  void solve_on_processes(const std::string& example, const std::vector<std::string>& run, const std::string& heading) {
    std::vector<std::string> lu_arguments = {example};
    lu_arguments.insert(lu_arguments.end(), run.begin(), run.end());
    lu_arguments.insert(lu_arguments.end(), {"--solver", "lu", "--out", "lu"});
    const ProgramRun lu = section(lu_arguments);
    ASSERT_EQ(0, lu.status) << lu.err;
    const std::map<std::string, CondMatrix> reference = matrices_of(dir / "lu");
    ASSERT_EQ(4U, reference.size());

    for (const int processes : {1, 2, 4}) {
      const fs::path run_dir = dir / ("run-" + std::to_string(processes));
      std::vector<std::string> arguments = {example};
      arguments.insert(arguments.end(), run.begin(), run.end());
      arguments.insert(arguments.end(), {"--solver", "petsc", "--out", "out"});
      const ProgramRun done = launched(processes, run_dir, arguments);
      const std::string what = std::to_string(processes) + " processes";
      ASSERT_EQ(0, done.status) << what << ": " << done.err;
      EXPECT_EQ(std::vector<std::string>{"out"}, folder_listing(run_dir)) << what;
      EXPECT_EQ(folder_listing(dir / "lu"), folder_listing(run_dir / "out")) << what;
      EXPECT_EQ(1U, occurrences(done.out, "wrote out/PERIODS")) << what << ":\n" << done.out;
      EXPECT_EQ(1U, occurrences(done.out, heading)) << what;
      EXPECT_EQ(0U, occurrences(done.err, "heatcap-section")) << what << ": " << done.err;
      const std::map<std::string, CondMatrix> solved = matrices_of(run_dir / "out");
      ASSERT_EQ(reference.size(), solved.size()) << what;
      for (const auto& [name, matrix] : reference) {
        EXPECT_LT(relative_difference(solved.at(name), matrix), 1e-8) << what << ", " << name;
      }
    }
  }
};

TEST_F(PetscProcesses, EveryNumberOfProcessesWritesTheLusMatricesOnceAndSpeaksOnce) {
  // A plane grid, whose processes hold strips of node lines.
  solve_on_processes(std::string(HEATCAP_EXAMPLES) + "/clay-block.section",
                     {"--cell", "0.006", "--periods", "0,3600,86400,604800"},
                     "clay-block.section: a two-dimensional section");
}

TEST_F(PetscProcesses, EveryNumberOfProcessesSolvesASectionWithALengthAsTheLuDoes) {
  // Slabs of node planes across the length, each face met by every process.
  solve_on_processes(std::string(HEATCAP_EXAMPLES) + "/perforated-block-3d.section",
                     {"--cell", "0.0125", "--periods", "0,3600,86400,604800"},
                     "perforated-block-3d.section: a three-dimensional section");
}

// Every message of a run comes once, from the first process, and every
// process ends with the first's exit status: a usage error, a description
// that cannot be read, a solver that does not share the section, and a
// folder that only the first process fails to write (the others write none).
TEST_F(PetscProcesses, EveryMessageComesOnceAndEveryProcessEndsWithTheFirstsStatus) {
  write("bad.section", "width 0.1\nmaterial m 2\n");
  write("blocker", "a file where the folder would go\n");
  const std::string example = std::string(HEATCAP_EXAMPLES) + "/clay-block.section";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{}, 2, "heatcap-section: FILE is required\nRun heatcap-section --help for the options.\n"},
      {{"../bad.section", "--solver", "petsc"},
       1,
       "heatcap-section: ../bad.section:2:13: expected the density in kg/m³\n"},
      {{example, "--solver", "lu"},
       2,
       "heatcap-section: under a launcher of 2 processes only --solver petsc shares the "
       "section among them; every other solver would solve all of it in each process\n"
       "Run heatcap-section --help for the options.\n"},
      {{example, "--cell", "0.01", "--periods", "0,86400", "--solver", "petsc", "--out", "../blocker/out"}, 1, ""},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const fs::path run_dir = dir / ("case-" + std::to_string(c));
    // Each process leaves its own status beside the run.
    std::vector<std::string> arguments = {"-c", "\"$0\" \"$@\"; echo $? > status-$OMPI_COMM_WORLD_RANK",
                                          testing::kSectionProgram};
    arguments.insert(arguments.end(), cases[c].arguments.begin(), cases[c].arguments.end());
    fs::create_directory(run_dir);
    std::vector<std::string> command = {"--oversubscribe", "-n", "2", "sh"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramRun done = testing::run_program(HEATCAP_MPIEXEC, command, run_dir, {}, console.path());
    ASSERT_FALSE(done.timed_out) << "case " << c;
    EXPECT_EQ("", done.out) << "case " << c;
    if (!cases[c].err.empty()) {
      EXPECT_EQ(cases[c].err, done.err) << "case " << c;
    } else {
      EXPECT_EQ(1U, occurrences(done.err, "heatcap-section: ")) << "case " << c << ": " << done.err;
      EXPECT_EQ(1U, occurrences(done.err, "blocker")) << "case " << c << ": " << done.err;
    }
    for (const std::string rank : {"0", "1"}) {
      EXPECT_EQ(std::to_string(cases[c].status) + "\n", read_file(run_dir / ("status-" + rank)))
          << "case " << c << ", rank " << rank;
    }
  }
}

// A launcher whose environment does not say who is first (here mpirun
// with Open MPI's variables taken away) would have every process speak
// and write the same folder: the first process of MPI's world says so
// and ends them all, with nothing written.
TEST_F(PetscProcesses, AWorldTheLaunchersEnvironmentDoesNotNameEndsEveryProcess) {
  const fs::path run_dir = dir / "unnamed";
  fs::create_directory(run_dir);
  const std::vector<std::string> command = {
      "--oversubscribe",
      "-n",
      "2",
      "sh",
      "-c",
      "unset OMPI_COMM_WORLD_RANK OMPI_COMM_WORLD_SIZE PMI_RANK PMI_SIZE; exec \"$0\" \"$@\"",
      testing::kSectionProgram,
      std::string(HEATCAP_EXAMPLES) + "/clay-block.section",
      "--cell",
      "0.01",
      "--periods",
      "0",
      "--solver",
      "petsc",
      "--out",
      "out"};
  const ProgramRun done = testing::run_program(HEATCAP_MPIEXEC, command, run_dir, {}, console.path());
  ASSERT_FALSE(done.timed_out);
  EXPECT_NE(0, done.status);
  EXPECT_EQ(1U, occurrences(done.err, "heatcap-section: MPI runs 2 processes, but the launcher's environment names 1"))
      << done.err;
  EXPECT_EQ(std::vector<std::string>{}, folder_listing(run_dir));
}

#else

TEST(PetscProcesses, RunsUnderALauncher) { GTEST_SKIP() << "this build has no PETSc solver or no mpiexec"; }

#endif

}  // namespace
}  // namespace heatcap::section_program
