/*
 * Checks, on real folders, that committing a FileSet is all or nothing: either the whole set is in
 * place afterwards or the folder is as it was before. The tests fill a set with make_folder and
 * add, call commit, and then compare the folder's listing and bytes with what they expect. The
 * earlier tests cover success and each kind of refusal one commit at a time. The later ones
 * overlap commits from threads, hold a folder open across a commit, and kill a child process in
 * mid-commit. Those use sets whose files all carry one letter, so a mixture of two sets shows in
 * the first bytes.
 */
#include "files/file_set.h"
#include "support/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace heatcap {
namespace {

namespace fs = std::filesystem;

class FileSetTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = scratch_.path(); }
  heatcap::testing::ScratchFolder scratch_;

  // A file that is missing reads as "" just like an empty one, so tests that care about presence
  // also check listing().
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before a commit looks at it.
  void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  /// The names in the folder, sorted, one per line.
  std::string listing() const {
    // The directory iterator gives no fixed order, hence the sort. It does yield names that begin
    // with a dot, so a leftover temporary makes a comparison fail.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
  }

  fs::path folder_;
};

TEST_F(FileSetTest, EveryFileAppearsWithItsBytes) {
  write(folder_ / "PERIODS", "old");
  FileSet set;
  set.add(folder_ / "PERIODS", "Perioden\r\n0\r\n");
  // The length is given explicitly, so the content is 64 NUL bytes; a writer that stopped at the
  // first NUL would leave an empty file.
  set.add(folder_ / "0.ILW", std::string(64, '\0'));
  EXPECT_TRUE(set.commit().ok());
  EXPECT_EQ("0.ILW\nPERIODS\n", listing());
  EXPECT_EQ("Perioden\r\n0\r\n", read(folder_ / "PERIODS"));
  EXPECT_EQ(std::string(64, '\0'), read(folder_ / "0.ILW"));
}

TEST_F(FileSetTest, AFileThatCannotBeWrittenLeavesEverythingAsItWas) {
  write(folder_ / "PERIODS", "old");
  FileSet set;
  set.add(folder_ / "PERIODS", "new");
  // Only this second file fails, because its folder does not exist. The first could have been
  // written, so the checks below show that it was held back or undone.
  set.add(folder_ / "missing" / "0.ILW", "x");
  EXPECT_EQ("cannot write " + (folder_ / "missing" / "0.ILW").string() + ": No such file or directory",
            set.commit().problem().message);
  EXPECT_EQ("PERIODS\n", listing());
  EXPECT_EQ("old", read(folder_ / "PERIODS"));
}

TEST_F(FileSetTest, AFileThatCannotReplaceItsTargetPutsBackTheEarlierOnes) {
  // The second target is a non-empty folder, which no file can replace.
  write(folder_ / "PERIODS", "old");
  fs::create_directories(folder_ / "0.ILW" / "inside");
  FileSet set;
  // The two files that can be placed are added before the one that cannot. After the failure
  // PERIODS must have its old bytes again, and 3600.ILW, which had no earlier version, must be
  // gone.
  set.add(folder_ / "PERIODS", "new");
  set.add(folder_ / "3600.ILW", "new file");
  set.add(folder_ / "0.ILW", "x");
  EXPECT_EQ("cannot replace " + (folder_ / "0.ILW").string() + ": Is a directory", set.commit().problem().message);
  EXPECT_EQ("0.ILW\nPERIODS\n", listing());
  EXPECT_EQ("old", read(folder_ / "PERIODS"));
}

TEST_F(FileSetTest, AFileNamedTwiceIsAUsageProblemAndNothingIsWritten) {
  fs::create_directory(folder_ / "out");
  write(folder_ / "out" / "PERIODS", "old");
  const fs::path out = folder_ / "out";
  const struct {
    // Each pair spells one file in two ways. The 1800.ILW pair names a file that does not exist,
    // so the match cannot depend on looking up an existing file.
    fs::path first, second;
  } cases[] = {
      {out / "PERIODS", out / "PERIODS"},
      {out / "PERIODS", out / "." / "PERIODS"},
      {out / "PERIODS", out / ".." / "out" / "PERIODS"},
      {out / "1800.ILW", folder_ / "." / "out" / "1800.ILW"},
  };
  for (const auto& c : cases) {
    FileSet set;
    // The folder to be made shows that the refusal comes without side effects: "made" must not
    // appear in the listing below.
    set.make_folder(folder_ / "made" / "too");
    set.add(c.first, "one");
    // A different file stands between the two spellings, so comparing only neighbouring entries
    // would miss the duplicate.
    set.add(out / "answers.txt", "answers");
    set.add(c.second, "two");
    const Status written = set.commit();
    ASSERT_FALSE(written.ok()) << c.second;
    EXPECT_EQ(Problem::Kind::usage, written.problem().kind);
    // The message keeps both names as they were passed to add, the later one first, rather than a
    // normalized form.
    EXPECT_EQ(c.second.string() + " names the same file as " + c.first.string() + "; a run writes each file once",
              written.problem().message);
    EXPECT_EQ("out\n", listing());
    EXPECT_EQ("old", read(out / "PERIODS"));
  }
}

TEST_F(FileSetTest, AFailedCommitRemovesEveryFolderItMade) {
  FileSet set;
  // None of the three nested folders exists yet, so undoing the commit has to remove c, b and a;
  // the empty listing proves that even the outermost one went.
  set.make_folder(folder_ / "a" / "b" / "c");
  set.add(folder_ / "a" / "b" / "c" / "PERIODS", "new");
  set.add(folder_ / "elsewhere" / "picture.svg", "x");
  EXPECT_EQ("cannot write " + (folder_ / "elsewhere" / "picture.svg").string() + ": No such file or directory",
            set.commit().problem().message);
  EXPECT_EQ("", listing());
}

TEST_F(FileSetTest, OtherFilesOfTheFolderStayAndLinksAreNeverFollowed) {
  // Earlier files of the folder, a link planted where a careless writer
  // would put its temporary, and a link at a name of the set.
  const fs::path out = folder_ / "out";
  fs::create_directory(out);
  write(folder_ / "victim.txt", "victim");
  write(out / "wall.section", "mine");
  write(out / "1800.ILW", "earlier period");
  // A relative link target is resolved from the link's own folder, so both links in out lead to
  // victim.txt one level up. Writing through either would change the victim's bytes.
  fs::create_symlink("../victim.txt", out / ".answers.txt.new1");
  fs::create_symlink("../victim.txt", out / "answers.txt");
  // The second pass works on what the first one left: answers.txt is a regular file by then, while
  // the link with the temporary's name is still there.
  for (const bool in_working_folder : {false, true}) {
    const fs::path earlier = fs::current_path();
    if (in_working_folder) fs::current_path(out);  // a folder renamed into, file by file
    FileSet set;
    set.add(in_working_folder ? fs::path("PERIODS") : out / "PERIODS", "periods");
    set.add(in_working_folder ? fs::path("answers.txt") : out / "answers.txt", "answers");
    const Status written = set.commit();
    // The working folder belongs to the whole process, so it is restored before the assertion,
    // which may leave the test early.
    fs::current_path(earlier);
    ASSERT_TRUE(written.ok()) << written.problem().message;
    EXPECT_EQ("victim", read(folder_ / "victim.txt"));
    EXPECT_FALSE(fs::is_symlink(out / "answers.txt"));
    EXPECT_EQ("answers", read(out / "answers.txt"));
    EXPECT_EQ("mine", read(out / "wall.section"));
    EXPECT_EQ("earlier period", read(out / "1800.ILW"));
    EXPECT_TRUE(fs::is_symlink(out / ".answers.txt.new1"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{".answers.txt.new1", "1800.ILW", "PERIODS", "answers.txt", "wall.section"}),
              names);
    EXPECT_EQ("out\nvictim.txt\n", listing());  // no staging folder beside it
  }
}

/// Two sets of the same names with bytes that tell which set they are of.
FileSet generation(const fs::path& out, char tag, std::size_t bytes) {
  FileSet set;
  for (const char* name : {"PERIODS", "0.ILW", "3600.ILW", "86400.ILW", "answers.txt"}) {
    set.add(out / name, std::string(bytes, tag));
  }
  return set;
}

/// The tag of every file of the set in `out`; "" when one is missing.
std::string tags(const fs::path& out) {
  // Only the first byte of each file is looked at, in the order of the names. Four files of set b
  // followed by one of set a give "bbbba"; an empty file counts as missing.
  std::string found;
  for (const char* name : {"PERIODS", "0.ILW", "3600.ILW", "86400.ILW", "answers.txt"}) {
    std::ifstream in(out / name, std::ios::binary);
    const int first = in.get();
    if (first == EOF) return "";
    found += static_cast<char>(first);
  }
  return found;
}

TEST_F(FileSetTest, WritersTakeTurnsAndALockingReaderNeverSeesAMixedSet) {
  const fs::path out = folder_ / "out";
  fs::create_directory(out);
  // A first set is in place before the reader starts, so from then on an empty result from tags()
  // is an error too.
  ASSERT_TRUE(generation(out, 'a', 16).commit().ok());
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0}, failed{0};
  std::atomic<long> reads{0};
  std::thread reader([&] {
    while (!done) {
      // The lock stays in scope until the end of the loop body, so it covers all five opens in
      // tags().
      const Result<FolderLock> lock = FolderLock::take(out, FolderLock::Kind::shared);
      if (!lock) {
        ++failed;
        continue;
      }
      const std::string seen = tags(out);
      // An empty string has no first letter to repeat, so it is compared with "xxxxx" and counts
      // as mixed.
      if (seen != std::string(5, seen.empty() ? 'x' : seen[0])) ++mixed;
      ++reads;
    }
  });
  auto writer = [&](char tag) {
    for (int i = 0; i < 150; ++i) {
      if (!generation(out, tag, 4096).commit().ok()) ++failed;
    }
  };
  std::thread b(writer, 'b');
  std::thread c(writer, 'c');
  b.join();
  c.join();
  // Set only after both writers have been joined, so the reader keeps running through all 300
  // commits.
  done = true;
  reader.join();
  EXPECT_EQ(0, mixed);
  EXPECT_EQ(0, failed);
  // Without at least one completed read, the zero count of mixed sets would prove nothing.
  EXPECT_LT(0, reads);
  EXPECT_EQ("out\n", listing());
  const std::string last = tags(out);
  EXPECT_TRUE(last == "bbbbb" || last == "ccccc") << last;
}

TEST_F(FileSetTest, AReaderInTheFolderKeepsTheSetItOpened) {
  const fs::path out = folder_ / "out";
  fs::create_directory(out);
  ASSERT_TRUE(generation(out, 'a', 16).commit().ok());
  // As heatcap does, run in the folder: its files are the folder's it entered.
  const int held = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_LE(0, held);
  // Opened before the second commit and read after it. Getting 'a' shows that the commit did not
  // write into the existing file.
  const int periods = ::openat(held, "PERIODS", O_RDONLY);
  ASSERT_TRUE(generation(out, 'b', 16).commit().ok());
  char first = 0;
  EXPECT_EQ(1, ::read(periods, &first, 1));
  EXPECT_EQ('a', first);
  // The rest of the earlier set is gone from the folder held, not replaced.
  EXPECT_GT(0, ::openat(held, "0.ILW", O_RDONLY));
  ::close(periods);
  ::close(held);
  EXPECT_EQ("bbbbb", tags(out));
}

TEST_F(FileSetTest, CommitsFromTwoThreadsLeaveTheSignalHandlersAsTheyWere) {
  // Handlers installed by commits that overlapped once stayed behind: a
  // later SIGTERM then ran the cleanup for ever instead of ending the
  // process.
  struct sigaction int_before {
  }, term_before{};
  ASSERT_EQ(0, ::sigaction(SIGINT, nullptr, &int_before));
  ASSERT_EQ(0, ::sigaction(SIGTERM, nullptr, &term_before));
  // Each thread has its own folder, so the commits do not contend for the same target and can
  // overlap.
  auto writer = [&](const fs::path& out, char tag) {
    fs::create_directories(out);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(generation(out, tag, 16).commit().ok());
  };
  for (int round = 0; round < 20; ++round) {
    std::thread b(writer, folder_ / "b", 'b');
    std::thread c(writer, folder_ / "c", 'c');
    b.join();
    c.join();
    struct sigaction int_after {
    }, term_after{};
    // With a null new action, sigaction only reports the current one and changes nothing.
    ASSERT_EQ(0, ::sigaction(SIGINT, nullptr, &int_after));
    ASSERT_EQ(0, ::sigaction(SIGTERM, nullptr, &term_after));
    ASSERT_EQ(int_before.sa_handler, int_after.sa_handler) << "round " << round;
    ASSERT_EQ(term_before.sa_handler, term_after.sa_handler) << "round " << round;
  }
  EXPECT_EQ("bbbbb", tags(folder_ / "b"));
  EXPECT_EQ("ccccc", tags(folder_ / "c"));
}

/// Runs commits of alternating sets in a child until it is sent SIGTERM at
/// a random moment; the folder must then hold one whole set and nothing
/// of the commit that was cut short.
void interrupt_commits(const fs::path& folder, bool in_working_folder) {
  const fs::path out = folder / "out";
  fs::create_directory(out);
  // The fixed seed repeats the same sequence of delays, though where a commit stands when the
  // signal arrives still varies.
  std::mt19937 random(12345);
  for (int run = 0; run < 40; ++run) {
    const pid_t child = ::fork();
    ASSERT_LE(0, child);
    if (child == 0) {
      // Changes the child's folder only; the parent goes on using its own paths. Exit codes 3 and
      // 4 fail the signal check below.
      if (in_working_folder && ::chdir(out.c_str()) != 0) ::_exit(3);
      const fs::path target = in_working_folder ? fs::path(".") : out;
      for (char tag = 'a';; tag = tag == 'a' ? 'b' : 'a') {
        // Five files of 256 KiB make 1.25 MiB per commit, which gives the signal more time to land
        // inside one.
        if (!generation(target, tag, std::size_t{256} * 1024).commit().ok()) ::_exit(4);
      }
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(1000, 30000)(random));
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // The child must die of the signal itself, so a cleanup that ended with a normal exit would
    // fail here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Empty is accepted because the signal can arrive before the first commit has finished.
    const std::string seen = tags(out);
    EXPECT_TRUE(seen == "aaaaa" || seen == "bbbbb" || seen.empty()) << "run " << run << ": " << seen;
    // Both places are searched, since leftovers could lie in the target or beside it.
    for (const fs::path& place : {folder, out}) {
      for (const auto& entry : fs::directory_iterator(place)) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".heatcap-")) << entry.path();
      }
    }
  }
}

TEST_F(FileSetTest, ATerminatedCommitLeavesOneWholeSetAndNoTemporary) {
  fs::create_directory(folder_ / "beside");
  fs::create_directory(folder_ / "working");
  interrupt_commits(folder_ / "beside", false);
  interrupt_commits(folder_ / "working", true);
}

}  // namespace
}  // namespace heatcap
