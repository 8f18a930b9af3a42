// heatcap-section with --solver petsc under mpirun: several processes solve
// one section together and write its folder once.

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

struct PetscProcesses : testing::SectionProgramRuns {};

TEST_F(PetscProcesses, EveryNumberOfProcessesWritesTheLusMatricesOnceAndSpeaksOnce) {
  // Open MPI refuses to start as root unless told that it is meant.
  setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
  setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
  // Under a launcher Open MPI's own threads (its process manager's) allocate
  // while MPI starts, in components unloaded at its end, and lose it: the
  // leak checker cannot be kept from those threads' allocations or told
  // their module. The sanitizers' other checks stay on.
  if (kLeakChecked) {
    const char* options = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
  }
  const std::string example = std::string(HEATCAP_EXAMPLES) + "/clay-block.section";
  const std::vector<std::string> run = {example, "--cell", "0.006", "--periods", "0,3600,86400,604800"};

  std::vector<std::string> lu_arguments = run;
  lu_arguments.insert(lu_arguments.end(), {"--solver", "lu", "--out", "lu"});
  const ProgramRun lu = section(lu_arguments);
  ASSERT_EQ(0, lu.status) << lu.err;
  const std::map<std::string, CondMatrix> reference = matrices_of(dir / "lu");
  ASSERT_EQ(4U, reference.size());

  for (const int processes : {1, 2, 4}) {
    const fs::path run_dir = dir / ("run-" + std::to_string(processes));
    fs::create_directory(run_dir);
    std::vector<std::string> arguments = {"--oversubscribe", "-n", std::to_string(processes), testing::kSectionProgram};
    arguments.insert(arguments.end(), run.begin(), run.end());
    arguments.insert(arguments.end(), {"--solver", "petsc", "--out", "out"});
    const ProgramRun done = testing::run_program(HEATCAP_MPIEXEC, arguments, run_dir, {}, console.path());
    const std::string what = std::to_string(processes) + " processes";
    ASSERT_FALSE(done.timed_out) << what;
    ASSERT_EQ(0, done.status) << what << ": " << done.err;
    // One folder, as the LU's, and one console text.
    EXPECT_EQ(std::vector<std::string>{"out"}, folder_listing(run_dir)) << what;
    EXPECT_EQ(folder_listing(dir / "lu"), folder_listing(run_dir / "out")) << what;
    EXPECT_EQ(1U, occurrences(done.out, "wrote out/PERIODS")) << what << ":\n" << done.out;
    EXPECT_EQ(1U, occurrences(done.out, "clay-block.section: a two-dimensional section")) << what;
    EXPECT_EQ(0U, occurrences(done.err, "heatcap-section")) << what << ": " << done.err;
    const std::map<std::string, CondMatrix> solved = matrices_of(run_dir / "out");
    ASSERT_EQ(reference.size(), solved.size()) << what;
    for (const auto& [name, matrix] : reference) {
      EXPECT_LT(relative_difference(solved.at(name), matrix), 1e-8) << what << ", " << name;
    }
  }
}

#else

TEST(PetscProcesses, EveryNumberOfProcessesWritesTheLusMatricesOnceAndSpeaksOnce) {
  GTEST_SKIP() << "this build has no PETSc solver or no mpiexec";
}

#endif

}  // namespace
}  // namespace heatcap::section_program
