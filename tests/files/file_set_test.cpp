#include "files/file_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace heatcap {
namespace {

namespace fs = std::filesystem;

class FileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("heatcap-file-set-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  /// The names in the folder, sorted, one per line.
  std::string listing() const {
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
  set.add(folder_ / "PERIODS", "new");
  set.add(folder_ / "3600.ILW", "new file");
  set.add(folder_ / "0.ILW", "x");
  EXPECT_EQ("cannot replace " + (folder_ / "0.ILW").string() + ": Is a directory", set.commit().problem().message);
  EXPECT_EQ("0.ILW\nPERIODS\n", listing());
  EXPECT_EQ("old", read(folder_ / "PERIODS"));
}

}  // namespace
}  // namespace heatcap
