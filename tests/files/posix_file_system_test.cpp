#include "files/posix_file_system.h"
#include "support/scratch_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace heatcap {
namespace {

namespace fs = std::filesystem;

/// A folder of its own for each test, removed afterwards.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = scratch_.path(); }
  heatcap::testing::ScratchFolder scratch_;

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string fifo(const std::string& name) const {
    EXPECT_EQ(0, ::mkfifo(path(name).c_str(), 0600));
    return path(name);
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  PosixFileSystem files_;
  fs::path folder_;
};

std::string read_all(InputFile& file) {
  std::string bytes;
  char buffer[64];
  for (long count; (count = file.read(buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(count));
  return bytes;
}

TEST_F(PosixFiles, RegularFileIsReadAndReadAgainFromItsStart) {
  write("PERIODS", "Perioden\r\n0\r\n");
  auto file = files_.open_input(path("PERIODS"));
  ASSERT_NE(nullptr, file);
  EXPECT_EQ("Perioden\r\n0\r\n", read_all(*file));
  ASSERT_TRUE(file->rewind());
  EXPECT_EQ("Perioden\r\n0\r\n", read_all(*file));
}

TEST_F(PosixFiles, InputsThatCannotBeOpened) {
  fs::create_directory(folder_ / "ordner");
  EXPECT_EQ(nullptr, files_.open_input(path("fehlt")));
  EXPECT_EQ(nullptr, files_.open_input(path("ordner")));
  EXPECT_EQ(nullptr, files_.open_input(""));
  write("wand", "");
  EXPECT_EQ(nullptr, files_.open_input(path("wand") + std::string(1, '\0') + "ll"))
      << "a NUL byte would cut the name short";
}

// An empty regular file is opened: it is the file's content that ends at
// once, which each file's reader reports in its own way.
TEST_F(PosixFiles, EmptyRegularFileIsOpened) {
  write("leer", "");
  auto file = files_.open_input(path("leer"));
  ASSERT_NE(nullptr, file);
  char byte = 0;
  EXPECT_EQ(0, file->read(&byte, 1));
}

// Opening never waits for a writer: a FIFO without one, or one whose
// writer has written nothing yet, holds no data and cannot be opened; so
// does /dev/null, which is at its end at once.
TEST_F(PosixFiles, InputWithoutDataIsNotOpened) {
  const std::string no_writer = fifo("3600.ILW");
  EXPECT_EQ(nullptr, files_.open_input(no_writer));

  const std::string silent = fifo("PERIODS");
  const int writer = ::open(silent.c_str(), O_RDWR);
  ASSERT_LE(0, writer);
  EXPECT_EQ(nullptr, files_.open_input(silent));
  ::close(writer);

  EXPECT_EQ(nullptr, files_.open_input("/dev/null"));
}

// A FIFO whose writer has written is read from its first byte; once the
// writer is gone the file ends.
TEST_F(PosixFiles, FifoWithDataIsReadToTheWritersEnd) {
  const std::string name = fifo("86400.ILW");
  const int writer = ::open(name.c_str(), O_RDWR);
  ASSERT_LE(0, writer);
  ASSERT_EQ(6, ::write(writer, "abcdef", 6));
  auto file = files_.open_input(name);
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(4, ::write(writer, "ghij", 4));
  ::close(writer);
  EXPECT_EQ("abcdefghij", read_all(*file));
  EXPECT_FALSE(file->rewind()) << "a FIFO cannot be read again";
}

// The bytes taken at the open come first, then the device's own.
TEST_F(PosixFiles, DeviceWithDataIsRead) {
  auto zero = files_.open_input("/dev/zero");
  ASSERT_NE(nullptr, zero);
  std::string bytes(10000, 'x');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const long count = zero->read(bytes.data() + filled, bytes.size() - filled);
    ASSERT_LT(0, count);
    filled += static_cast<std::size_t>(count);
  }
  EXPECT_EQ(std::string::npos, bytes.find_first_not_of('\0'));
}

TEST_F(PosixFiles, ResultFileIsCreatedOrReusedAndCutOnRequest) {
  auto created = files_.open_output(path("wand.ERG"));
  ASSERT_NE(nullptr, created);
  EXPECT_EQ(0, created->write("neu\r\n"));
  EXPECT_EQ("neu\r\n", contents("wand.ERG"));

  write("wand.XLS", "alte Zeilen\r\n");
  auto reused = files_.open_output(path("wand.XLS"));
  ASSERT_NE(nullptr, reused);
  EXPECT_EQ("alte Zeilen\r\n", contents("wand.XLS")) << "opening keeps the content";
  EXPECT_EQ(0, reused->cut());
  EXPECT_EQ(0, reused->write("   3600.;   691.621\r\n"));
  EXPECT_EQ("   3600.;   691.621\r\n", contents("wand.XLS"));
}

TEST_F(PosixFiles, ResultFilesThatCannotBeOpened) {
  fs::create_directory(folder_ / "ordner");
  EXPECT_EQ(nullptr, files_.open_output(path("ordner")));
  EXPECT_EQ(nullptr, files_.open_output(path("fehlt/wand.ERG"))) << "a folder that does not exist";
  EXPECT_EQ(nullptr, files_.open_output(""));
  EXPECT_EQ(nullptr, files_.open_output(path("wa") + std::string(1, '\0') + "ll.ERG"));
  EXPECT_FALSE(fs::exists(folder_ / "wa")) << "the name is not cut at its NUL byte";
}

// Opening a FIFO for writing never waits for a reader: without one it
// cannot be opened; with one the records go to it.
TEST_F(PosixFiles, ResultFifoNeedsAReader) {
  const std::string name = fifo("wand.ERG");
  EXPECT_EQ(nullptr, files_.open_output(name));

  const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  auto file = files_.open_output(name);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0, file->cut()) << "a FIFO is not cut";
  EXPECT_EQ(0, file->write("     Bauteil\r\n"));
  char bytes[32];
  EXPECT_EQ(14, ::read(reader, bytes, sizeof bytes));
  ::close(reader);
}

TEST_F(PosixFiles, FullDiskIsTheErrorOfTheWrite) {
  auto full = files_.open_output("/dev/full");
  ASSERT_NE(nullptr, full);
  EXPECT_EQ(0, full->cut()) << "a device is not cut";
  EXPECT_EQ(ENOSPC, full->write("x\r\n"));
}

}  // namespace
}  // namespace heatcap
