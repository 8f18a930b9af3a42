/*
 * Checks how input bytes are split into lines under file and console limits. One table pairs each
 * input with the statuses and lines expected from successive next_line calls, and take_all
 * collects what a source returns. The table runs twice: through StringLineSource with the whole
 * text in memory, and through ByteByByteSource, whose callback feeds LineSplitter single bytes.
 * Two more tests cover a failing read and a rewind.
 */
#include "text/line_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace heatcap {
namespace {

constexpr LineSplitter::Limits kFile{};
// The first value is the longest line accepted; the second lets a Ctrl-Z at the end of a line end
// the input. The default limits apply neither rule.
constexpr LineSplitter::Limits kConsole{130, true};

/// One call of next_line: its status and, for a line, the line.
struct Taken {
  LineStatus status;
  std::string line;
  friend bool operator==(const Taken&, const Taken&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Taken& t) {
    return os << static_cast<int>(t.status) << " \"" << t.line << "\"";
  }
};

Taken line(std::string text) { return {LineStatus::line, std::move(text)}; }
const Taken kEnd{LineStatus::end, ""};
const Taken kTooLong{LineStatus::too_long, ""};

struct SplitCase {
  const char* what;
  std::string input;
  LineSplitter::Limits limits;
  // The length is also the number of next_line calls made, so the rows that list kEnd twice check
  // that the end is reported again on a further call.
  std::vector<Taken> taken;  // ends with the first end or too_long
};

const std::string k130(130, 'x');
const std::string k131(131, 'x');
const std::string k5000(5000, 'x');
// With 4095 characters in front, the CR is at index 4095 and the LF at 4096, so a read of 4096
// bytes ends between them.
const std::string k4095(4095, 'x');

// A CR counts towards the limit unless an LF follows: 130 characters and CR LF fit, 130 and a lone
// CR make 131. Characters before a closing Ctrl-Z are dropped with it, so "abc", Ctrl-Z, LF gives
// no line. Some literals are split after \x1a because a following "b" would be read as another hex
// digit.
const SplitCase kSplitCases[] = {
    {"CR LF line ends", "abc\r\ndef\r\n", kFile, {line("abc"), line("def"), kEnd}},
    {"LF line ends", "abc\ndef\n", kFile, {line("abc"), line("def"), kEnd}},
    {"mixed line ends", "abc\r\ndef\nghi\r\n", kFile, {line("abc"), line("def"), line("ghi"), kEnd}},
    {"last line without line end", "abc\ndef", kFile, {line("abc"), line("def"), kEnd}},
    {"empty lines", "\n\r\n\nx\n", kFile, {line(""), line(""), line(""), line("x"), kEnd}},
    {"no bytes at all", "", kFile, {kEnd}},
    {"a CR inside a line belongs to it", "a\rb\n", kFile, {line("a\rb"), kEnd}},
    {"a CR at the very end is no line end", "abc\r", kFile, {line("abc\r"), kEnd}},
    {"blanks are kept", "  a b  \n", kFile, {line("  a b  "), kEnd}},
    {"a file line has no length limit", k5000 + "\ny\n", kFile, {line(k5000), line("y"), kEnd}},
    {"a CR LF split between two reads of the buffer", k4095 + "\r\ny\n", kFile, {line(k4095), line("y"), kEnd}},

    // The 130-character console limit.
    {"130 characters and LF", k130 + "\n", kConsole, {line(k130), kEnd}},
    {"130 characters and CR LF", k130 + "\r\nnext\r\n", kConsole, {line(k130), line("next"), kEnd}},
    {"130 characters at the end of the input", k130, kConsole, {line(k130), kEnd}},
    {"131 characters and LF", k131 + "\n", kConsole, {kTooLong}},
    {"131 characters and CR LF", k131 + "\r\n", kConsole, {kTooLong}},
    {"131 characters at the end of the input", k131, kConsole, {kTooLong}},
    {"130 characters and a CR without LF are 131", k130 + "\r", kConsole, {kTooLong}},
    {"a long line after a good one", "2\n" + k131 + "\n", kConsole, {line("2"), kTooLong}},

    // Ctrl-Z as the last character of a console line ends the input for good.
    {"Ctrl-Z line", "\x1a\r\n2\n", kConsole, {kEnd, kEnd}},
    {"Ctrl-Z after other characters", "abc\x1a\nmore\n", kConsole, {kEnd, kEnd}},
    {"Ctrl-Z before CR LF", "ab\x1a\r\nmore\r\n", kConsole, {kEnd, kEnd}},
    {"Ctrl-Z as the last line without line end", "abc\n\x1a", kConsole, {line("abc"), kEnd, kEnd}},
    {"Ctrl-Z inside a line is a character",
     "a\x1a"
     "b\nc\n",
     kConsole,
     {line("a\x1a"
           "b"),
      line("c"), kEnd}},
    {"Ctrl-Z followed by a blank is a character", "\x1a \n", kConsole, {line("\x1a "), kEnd}},
    {"Ctrl-Z in a file is a character", "abc\x1a\nmore\n", kFile, {line("abc\x1a"), line("more"), kEnd}},
};

std::vector<Taken> take_all(LineSource& source, std::size_t count) {
  std::vector<Taken> taken;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const LineStatus status = source.next_line(text);
    // Text left behind by a call that gave no line is not compared; an empty string takes its
    // place.
    taken.push_back({status, status == LineStatus::line ? text : ""});
  }
  return taken;
}

/// Hands the splitter one byte per read, so that every line end falls
/// between two reads somewhere.
class ByteByByteSource : public LineSource {
 public:
  ByteByByteSource(std::string text, LineSplitter::Limits limits) : text_(std::move(text)), splitter_(limits) {}
  LineStatus next_line(std::string& line) override {
    return splitter_.next_line(line, [this](char* out, std::size_t) -> long {
      // 0 means the end of the input. The position stays at the end, so later reads return 0
      // again.
      if (position_ == text_.size()) return 0;
      *out = text_[position_++];
      return 1;
    });
  }

 private:
  std::string text_;
  std::size_t position_ = 0;
  LineSplitter splitter_;
};

TEST(LineSplitter, LinesFromMemory) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.what);
    StringLineSource source(c.input, c.limits);
    EXPECT_EQ(c.taken, take_all(source, c.taken.size()));
  }
}

TEST(LineSplitter, LinesFromOneByteAtATime) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.what);
    ByteByByteSource source(c.input, c.limits);
    EXPECT_EQ(c.taken, take_all(source, c.taken.size()));
  }
}

TEST(LineSplitter, ReadErrorsAreReported) {
  LineSplitter splitter(kFile);
  int calls = 0;
  auto read = [&calls](char* out, std::size_t) -> long {
    // The first read leaves "ab" pending without a line end. The failure of the second must
    // surface as an error; taken for the end of the input, it would turn "ab" into a last line.
    if (++calls > 1) return -1;
    std::memcpy(out, "ab", 2);
    return 2;
  };
  std::string text;
  EXPECT_EQ(LineStatus::error, splitter.next_line(text, read));
}

TEST(StringLineSource, RewindReadsFromTheFirstLineAgain) {
  StringLineSource source("0\n3600\n86400", kFile);
  EXPECT_EQ((std::vector<Taken>{line("0"), line("3600"), line("86400"), kEnd}), take_all(source, 4));
  // The source has already reported its end here, so rewind must undo that state as well as the
  // position.
  ASSERT_TRUE(source.rewind());
  EXPECT_EQ((std::vector<Taken>{line("0"), line("3600"), line("86400"), kEnd}), take_all(source, 4));
}

}  // namespace
}  // namespace heatcap
