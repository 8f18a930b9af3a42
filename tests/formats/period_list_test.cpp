/*
 * Covers the whole life of a period list: reading it from text, writing it as text and checking
 * one before it is written. Most tests turn a string into a line source through one helper and run
 * the reader on it. A read ends in one of three ways, each with its own table: a loaded list, an
 * outcome that refuses the list, or a thrown RunError. A source that gives out partway stands in
 * for a file that can't be read. The last tests need no source and work on plain vectors of
 * seconds.
 */
#include "formats/period_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/line_source.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using Outcome = PeriodListLoad::Outcome;

// The name passed here comes back inside a RunError as "READ(PERIODS)", which the failure tests
// compare. Tests that need another kind of source call load_period_list themselves.
PeriodListLoad load(const std::string& file) {
  StringLineSource source(file);
  return load_period_list(source, "PERIODS");
}

// Copies only the first `count` slots, so the comparison ignores whatever the list holds beyond
// its entries.
std::vector<std::int32_t> periods_of(const PeriodList& list) {
  return {list.periods.begin(), list.periods.begin() + list.count};
}

// The names keep their padding: the entry 0 comes out as a zero and seven blanks, and the tables
// spell it that way.
std::vector<std::string> names_of(const PeriodList& list) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(list.count));
  for (int k = 0; k < list.count; ++k) names.push_back(list.names[static_cast<std::size_t>(k)].str());
  return names;
}

// Used in failure messages only. The switch has no default label, so a compiler that checks enum
// switches can point out an outcome added later; until it is handled, such a value prints as "?".
const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::loaded:
      return "loaded";
    case Outcome::zeroth_harmonic_missing:
      return "zeroth_harmonic_missing";
    case Outcome::too_many_entries:
      return "too_many_entries";
  }
  return "?";
}

/// A file of `count` entries 0, 60, 120, …, each on its own line.
std::string entries(int count) {
  // The header comes on top of the count: entries(21) has 22 lines and ends with 60 · 20 = 1200.
  // The first entry is 0, so the list passes the test of its first entry and only its length can
  // get it refused.
  std::string file = "Perioden\n";
  for (int k = 0; k < count; ++k) file += std::to_string(60 * k) + "\n";
  return file;
}

// One text that loads, with the values and the names expected of it. Both vectors have one element
// per entry, in file order.
struct ListCase {
  const char* what;
  std::string file;
  std::vector<std::int32_t> periods;
  std::vector<std::string> names;
};

// The first record with any text is the header, even when it is a number, and blank lines count
// nowhere. An entry ends at a blank, tab, comma or slash, and the rest of its line is ignored.
// Value and name are kept apart: 123456789 keeps its full value while its name is cut to 12345678.
// The lowest value is written as -2147483647 - 1 because 2147483648 alone does not fit a 32-bit
// int.
const ListCase kListCases[] = {
    {"the example list",
     "Perioden\n0\n3600\n86400 s\n604800\n",
     {0, 3600, 86400, 604800},
     {"0       ", "3600    ", "86400   ", "604800  "}},
    {"the example list with CR LF line ends",
     "Perioden\r\n0\r\n3600\r\n86400 s\r\n604800\r\n",
     {0, 3600, 86400, 604800},
     {"0       ", "3600    ", "86400   ", "604800  "}},
    {"blank lines before the header, between and after the entries",
     "\n   \n\t\nPerioden\n\n0\n  \n\n3600\n\t\n86400\n\n\n  \n",
     {0, 3600, 86400},
     {"0       ", "3600    ", "86400   "}},
    {"a header that is a number", "0\n0\n3600\n", {0, 3600}, {"0       ", "3600    "}},
    {"a number on the first non-blank line is the header", "\n\n7\n0\n3600\n", {0, 3600}, {"0       ", "3600    "}},
    {"a header of several words: only its first value is read",
     "Perioden 1 in Sekunden\n0\n3600\n",
     {0, 3600},
     {"0       ", "3600    "}},
    {"a quoted header", "'Perioden in Sekunden'\n0\n", {0}, {"0       "}},
    {"leading zeros stay in the name", "Perioden\n0\n03600\n", {0, 3600}, {"0       ", "03600   "}},
    {"a sign stays in the name", "Perioden\n+0\n+3600\n", {0, 3600}, {"+0      ", "+3600   "}},
    {"a long number keeps its value and the first 8 characters of its text",
     "Perioden\n0\n123456789\n",
     {0, 123456789},
     {"0       ", "12345678"}},
    {"a remark after the number", "Perioden\n0\n3600, Stunde 1\n", {0, 3600}, {"0       ", "3600    "}},
    {"a unit after the number", "Perioden\n0\n3600 s\n", {0, 3600}, {"0       ", "3600    "}},
    {"a slash after the number", "Perioden\n0\n3600/Stunde\n", {0, 3600}, {"0       ", "3600    "}},
    {"tabs around the number", "Perioden\n\t0\t\n\t3600\tStunde\n", {0, 3600}, {"0       ", "3600    "}},
    {"negative and repeated lengths",
     "Perioden\n0\n-3600\n3600\n3600\n0\n",
     {0, -3600, 3600, 3600, 0},
     {"0       ", "-3600   ", "3600    ", "3600    ", "0       "}},
    {"the 32-bit extremes",
     "Perioden\n0\n2147483647\n-2147483648\n",
     {0, 2147483647, -2147483647 - 1},
     {"0       ", "21474836", "-2147483"}},
    {"a last line without line end", "Perioden\n0\n3600", {0, 3600}, {"0       ", "3600    "}},
    {"a header only", "Perioden\n", {}, {}},
    {"a header without line end", "Perioden", {}, {}},
    {"a header followed by blank lines", "Perioden\n\n  \n", {}, {}},
    {"20 entries",
     entries(20),
     {0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 660, 720, 780, 840, 900, 960, 1020, 1080, 1140},
     {"0       ", "60      ", "120     ", "180     ", "240     ", "300     ", "360     ",
      "420     ", "480     ", "540     ", "600     ", "660     ", "720     ", "780     ",
      "840     ", "900     ", "960     ", "1020    ", "1080    ", "1140    "}},
};

// A header with nothing after it also counts as loaded, with no entries: the demand for a leading
// 0 applies only once there is a first entry.
TEST(PeriodList, Loads) {
  for (const ListCase& c : kListCases) {
    const PeriodListLoad result = load(c.file);
    EXPECT_EQ(Outcome::loaded, result.outcome) << c.what << ": " << outcome_name(result.outcome);
    EXPECT_EQ(c.periods, periods_of(result.list)) << c.what;
    EXPECT_EQ(c.names, names_of(result.list)) << c.what;
  }
}

TEST(PeriodList, EachEntryKnowsTheLineItStandsOn) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"one entry a line", "Perioden\n0\n3600\n86400\n", {2, 3, 4}},
      {"blank lines before the header and between the entries",
       "\n\nPerioden\n\n0\n  \n\n3600\n\t\n86400, ein Tag\n",
       {5, 8, 10}},
      {"CR LF line ends", "Perioden\r\n0\r\n\r\n3600\r\n", {2, 4}},
  };
  for (const Case& c : cases) {
    const PeriodListLoad result = load(c.file);
    // An assertion rather than an expectation: the line numbers of a list that did not load would
    // mean nothing.
    ASSERT_EQ(Outcome::loaded, result.outcome) << c.what;
    EXPECT_EQ(c.lines, std::vector<int>(result.list.lines.begin(), result.list.lines.begin() + result.list.count))
        << c.what;
  }
}

// The wrapper counts the lines as the reader draws them, so after the throw its count still names
// the culprit: header 1, entry 2, blank 3, entry 4, "zwei Stunden" 5. Rewinding sets the count
// back to 0, before the first line.
TEST(PeriodList, ACountedSourceNamesTheLineAReadFailedOn) {
  StringLineSource text("Perioden\n0\n\n3600\nzwei Stunden\n");
  CountedLineSource lines(text);
  EXPECT_THROW(load_period_list(lines, "PERIODS"), RunError);
  EXPECT_EQ(5, lines.line());
  ASSERT_TRUE(lines.rewind());
  EXPECT_EQ(0, lines.line());
}

// A list that can be read but not used. The reader reports it through its return value and does
// not throw.
struct RefusedCase {
  const char* what;
  std::string file;
  Outcome outcome;
};

// A 0 further down does not make up for a wrong first entry. For the length, 21 is the smallest
// count refused; the table above loads 20.
const RefusedCase kRefusedCases[] = {
    {"a first entry of 1", "Perioden\n1\n0\n3600\n", Outcome::zeroth_harmonic_missing},
    {"a negative first entry", "Perioden\n-3600\n", Outcome::zeroth_harmonic_missing},
    // The test comes before the next record is read: the bad second entry
    // would otherwise end the run with a read error.
    {"a first entry of 1 before a record that is no number", "Perioden\n1\nx\n", Outcome::zeroth_harmonic_missing},
    {"21 entries", entries(21), Outcome::too_many_entries},
    {"25 entries", entries(25), Outcome::too_many_entries},
};

TEST(PeriodList, Refuses) {
  for (const RefusedCase& c : kRefusedCases) {
    EXPECT_EQ(c.outcome, load(c.file).outcome) << c.what;
  }
}

// A text that ends in a RunError, with the number that error must carry.
struct FailureCase {
  const char* what;
  std::string file;
  int number;
};

// 6501 stands for running out of text: no record at all, or an open quote that swallows the rest
// of the file. 6101 is for text that does not form a whole number, and 6100 for one that does but
// is too large: 2147483648 is one above the 32-bit maximum. A quoted entry has its own number,
// 6504, though the digits inside would be valid.
const FailureCase kFailureCases[] = {
    {"an empty file", "", 6501},
    {"blank lines only", "\n  \n\t\n\r\n", 6501},
    {"a header quote that never closes", "'Perioden\n0\n3600\n", 6501},
    {"an entry that is a word", "Perioden\n0\nx\n", 6101},
    {"a first entry that is a word", "Perioden\nnull\n", 6101},
    {"an entry with a decimal point", "Perioden\n0\n3600.0\n", 6101},
    {"an entry with its unit attached", "Perioden\n0\n3600s\n", 6101},
    {"an entry outside the 32-bit range", "Perioden\n0\n2147483648\n", 6100},
    {"a quoted entry", "Perioden\n0\n'3600'\n", 6504},
};

// ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at the
// first text that loads.
TEST(PeriodList, ReadFailuresEndTheRun) {
  for (const FailureCase& c : kFailureCases) {
    try {
      load(c.file);
      ADD_FAILURE() << c.what << ": no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ('F', error.letter) << c.what;
      EXPECT_EQ(c.number, error.number) << c.what;
      EXPECT_EQ("READ(PERIODS)", error.source) << c.what;
    }
  }
}

// The full message is built from the letter, number and source that the table test checks one by
// one, plus the reason, and has CR LF at both ends and between its lines.
TEST(PeriodList, AFileWithoutAnyValueReportsTheEndOfFile) {
  try {
    load("\n\n");
    FAIL() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ("\r\nrun-time error F6501: READ(PERIODS)\r\n- end of file encountered\r\n", run_error_text(error));
  }
}

/// A period list whose lines give out with a read error.
class FailingFile : public RewindableLineSource {
 public:
  explicit FailingFile(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // After the last line it reports an error, not the end of the text, and goes on doing so until a
  // rewind. `line` is left untouched then.
  LineStatus next_line(std::string& line) override {
    if (next_ == lines_.size()) return LineStatus::error;
    line = lines_[next_++];
    return LineStatus::line;
  }
  bool rewind() override {
    next_ = 0;
    return true;
  }

 private:
  std::vector<std::string> lines_;
  // Index of the line handed out next; equal to the size of lines_ once they are used up, and
  // never beyond it.
  std::size_t next_ = 0;
};

// The two entries read before the error don't save the list: the read throws. Its number, 6500,
// differs from the 6501 of a text that simply ends.
TEST(PeriodList, AFileThatCannotBeRead) {
  FailingFile file({"Perioden", "0", "3600"});
  try {
    load_period_list(file, "PERIODS");
    FAIL() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ('F', error.letter);
    EXPECT_EQ(6500, error.number);
    EXPECT_EQ("READ(PERIODS)", error.source);
  }
}

// The text has the form the reader takes: a header line, then bare numbers without units.
TEST(PeriodList, TextOfAHeaderThenOnePeriodPerLine) {
  EXPECT_EQ("Perioden\n0\n3600\n604800\n", period_list_text({0, 3600, 604800}));
}

// An empty message means the list is fine. The limit of 99999999 is the largest number of eight
// digits, as many characters as an entry's name keeps. Only the first period may be 0, so a second
// 0 is reported as out of range and not as a repetition.
TEST(PeriodList, ListsThatHeatcapCanReadBack) {
  struct Case {
    std::vector<long> periods_s;
    const char* fault;
  };
  std::vector<long> twenty_one(21);
  for (std::size_t k = 0; k < twenty_one.size(); ++k) twenty_one[k] = static_cast<long>(k) * 3600;
  std::vector<long> twenty(twenty_one.begin(), twenty_one.end() - 1);
  const std::vector<Case> cases = {
      {{0, 3600, 86400}, ""},
      {twenty, ""},
      {{0, 99999999}, ""},
      {{}, "the first period must be 0, the steady state"},
      {{3600, 0}, "the first period must be 0, the steady state"},
      {twenty_one, "at most 20 periods, the steady state included (heatcap's limit)"},
      {{0, 0}, "a period is a whole number of seconds from 1 to 99999999, got 0"},
      {{0, 100000000}, "a period is a whole number of seconds from 1 to 99999999, got 100000000"},
      {{0, 3600, 3600}, "3600 s is given twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fault, period_list_fault(c.periods_s)) << c.periods_s.size();
}

// Entries count from 0. An empty list is blamed on entry 0, where the steady state belongs, and a
// repetition on its later occurrence: the second 3600 in {0, 3600, 7200, 3600} is entry 3.
TEST(PeriodList, AFaultNamesTheEntryItConcerns) {
  struct Case {
    std::vector<long> periods_s;
    std::size_t entry;
  };
  const std::vector<Case> cases = {
      {{}, 0}, {{3600, 0}, 0}, {{0, 3600, -5, 7200}, 2}, {{0, 3600, 7200, 3600}, 3}, {{0, 100000000}, 1},
  };
  for (const Case& c : cases) {
    const std::optional<PeriodListFault> fault = find_period_list_fault(c.periods_s);
    ASSERT_TRUE(fault.has_value()) << c.periods_s.size();
    EXPECT_EQ(c.entry, fault->entry) << fault->message;
  }
  EXPECT_FALSE(find_period_list_fault({0, 3600}).has_value());
}

}  // namespace
}  // namespace heatcap
