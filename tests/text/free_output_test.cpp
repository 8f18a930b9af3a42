/*
 * Checks how free_statement packs text values into records: a table of values and expected records
 * is run through it, and records_of turns the statement into strings to compare.
 */
#include "text/free_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/statement_records.h"

namespace heatcap {
namespace {

// These strings must stand above kFreeCases: its views are taken from them during initialisation,
// which follows the order of definition within this file.
const std::string kX78(78, 'x');
const std::string kX79(79, 'x');
const std::string kX100(100, 'x');
const std::string kX163(163, 'x');
// The text Die Ergebnis-Datei takes 18 of the 79 characters, which leaves 61: the y part fills the
// record exactly and the nine z move to the next one.
const std::string kY70 = std::string(61, 'y') + "zzzzzzzzz";

struct FreeCase {
  const char* what;
  std::vector<std::string_view> texts;
  std::vector<std::string> records;
};

// Every record begins with one blank and holds at most 79 more characters;
// values follow each other without a separator.
const FreeCase kFreeCases[] = {
    {"result file field after its text", {"Die Ergebnis-Datei", "    wand.ERG"}, {" Die Ergebnis-Datei    wand.ERG"}},
    {"matrix file field after its text", {"Die Leitwert-Datei", "   86400.ILW"}, {" Die Leitwert-Datei   86400.ILW"}},
    {"one text", {"laesst sich nicht oeffnen!"}, {" laesst sich nicht oeffnen!"}},
    {"blanks around a value are written", {"  a  "}, {"   a  "}},
    {"78 characters fit the room", {kX78}, {" " + kX78}},
    {"79 characters fill the room and end the record; the next record gets nothing", {kX79}, {" " + kX79, ""}},
    {"a longer value goes on in a new record with its leading blank",
     {kX100},
     {" " + kX79, " " + std::string(21, 'x')}},
    {"a value over three records", {kX163}, {" " + kX79, " " + kX79, " xxxxx"}},
    {"the second value splits at the room left by the first",
     {"Die Ergebnis-Datei", kY70},
     {" Die Ergebnis-Datei" + std::string(61, 'y'), " zzzzzzzzz"}},
};

TEST(FreeOutput, RecordsOfTextValues) {
  for (const FreeCase& c : kFreeCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> records;
    // The length of a braced list is fixed at compile time, so each number of texts needs its own
    // call.
    switch (c.texts.size()) {
      case 1:
        records = records_of(free_statement({c.texts[0]}));
        break;
      case 2:
        records = records_of(free_statement({c.texts[0], c.texts[1]}));
        break;
      default:
        FAIL() << "cases hold one or two texts";
    }
    EXPECT_EQ(c.records, records);
  }
}

}  // namespace
}  // namespace heatcap
