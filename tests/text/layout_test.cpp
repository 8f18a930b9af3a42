/*
 * Checks the formatting of values through layout strings in the style of Fortran FORMAT, such as
 * (5X,'Bauteil ',A60,/). format_statement works through the layout and takes the values in order.
 * The resulting Statement is judged by its records, which records_of turns into strings, and by
 * whether it keeps the line open after the last one. The editing rules are pinned down in a case
 * table that one loop runs; a separate test builds a deeply nested layout.
 */
#include "text/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/statement_records.h"

namespace heatcap {
namespace {

// Descriptions of 60 characters as the dialogue stores them.
const std::string kPaddedDescription = "Ziegelwand" + std::string(50, ' ');
// Exactly 60 characters, so A60 neither pads nor cuts it. Like the other strings here it must be
// defined before kLayoutCases, whose values include views into it.
const std::string kFullDescription = "012345678901234567890123456789012345678901234567890123456789";
// 70 characters, so A60 must drop the last ten.
const std::string kLongText = kFullDescription + "0123456789";

struct LayoutCase {
  const char* what;
  const char* layout;
  std::vector<FieldValue> values;
  std::vector<std::string> records;
  bool keep_line;
};

const LayoutCase kLayoutCases[] = {
    // Matrix rows: the inner 5X is followed by the second group and writes
    // five blanks; the trailing one writes nothing.
    {"matrix row",
     "(5X,2(F7.3,' +',F7.3,'.j',5X))",
     {1.5F, 0.25F, 1.5F, 0.25F},
     {"       1.500 +   .250.j       1.500 +   .250.j"},
     false},
    {"matrix row with signs, zero and an overflowing field",
     "(5X,2(F7.3,' +',F7.3,'.j',5X))",
     {131.25F, -3.5F, -0.0004F, 1000.0F},
     {"     131.250 + -3.500.j        .000 +*******.j"},
     false},
    {"matrix row with values for the first group only",
     "(5X,2(F7.3,' +',F7.3,'.j',5X))",
     {1.5F, 0.25F},
     {"       1.500 +   .250.j"},
     false},
    {"matrix row without values: the blank skip before the first field stays unwritten",
     "(5X,2(F7.3,' +',F7.3,'.j',5X))",
     {},
     {""},
     false},

    // Leading and trailing slashes give empty records; "/,/" one between two.
    {"input echo heading",
     "(/,5X,'Eingabedaten',/,5X,'============',/)",
     {},
     {"", "     Eingabedaten", "     ============", ""},
     false},
    {"steady-state heading keeps the blank inside its literal",
     "(5X,'Stationaere Berechnung: ',/)",
     {},
     {"     Stationaere Berechnung: ", ""},
     false},
    {"equivalent conductivity with a trailing slash",
     "(5X,'    aequivalente Waermeleitfaehigkeit: ',F7.3,' W/m*K',/)",
     {0.5F},
     {"         aequivalente Waermeleitfaehigkeit:    .500 W/m*K", ""},
     false},
    {"uncorrected matrix heading with an empty record between two",
     "(/,5X,'Periodisch eingeschwungene Berechnung',/,/,5X,'Zweidimensional berechnete Matrix ',"
     "'flaechenbezogener thermischer Leitwerte',/)",
     {},
     {"", "     Periodisch eingeschwungene Berechnung", "",
      "     Zweidimensional berechnete Matrix flaechenbezogener thermischer Leitwerte", ""},
     false},
    {"equivalent layer ending in two slashes",
     "(/,5X,'volumenbezogene aequiv. Waermespeicherkapazitaet: ',F8.3,' kJ/cbm*K',/,/)",
     {1234.5F},
     {"", "     volumenbezogene aequiv. Waermespeicherkapazitaet: 1234.500 kJ/cbm*K", "", ""},
     false},
    {"equivalent layer areal capacity and its rule",
     "(5X,'flaechenbezogene wirksame ','Waermespeicherkapazitaet: ',F8.3,' kJ/qm*K',/,5X,"
     "'**************************************************')",
     {61.75F},
     {"     flaechenbezogene wirksame Waermespeicherkapazitaet:   61.750 kJ/qm*K",
      "     **************************************************"},
     false},
    {"product declaration title",
     "(/,1X,'Produktdeklaration',/,'*******************',/)",
     {},
     {"", " Produktdeklaration", "*******************", ""},
     false},
    {"slash after a blank skip drops the blanks instead of carrying them over",
     "(1X,'a',5X,/,'b')",
     {},
     {" a", "b"},
     false},
    {"two slashes between two texts", "(1X,'a',/,/,1X,'b')", {}, {" a", "", " b"}, false},

    // Prompts keep their line; literals may hold "/", "(" and ")".
    {"description prompt",
     "(1X,'                     Bezeichnung des Bauteils: ',$)",
     {},
     {"                      Bezeichnung des Bauteils: "},
     true},
    {"dimension prompt with a slash and parentheses inside its literal",
     "(5X,'Zwei- oder dreidimensionale Berechnung (2/3): ',$)",
     {},
     {"     Zwei- oder dreidimensionale Berechnung (2/3): "},
     true},
    {"period prompt with a closing parenthesis inside its literal",
     "(1X,'    Periodenlaenge (0: alle berechneten) [h]: ',$)",
     {},
     {"     Periodenlaenge (0: alle berechneten) [h]: "},
     true},
    {"$ keeps the line of the last record only", "(1X,'a',/,1X,'b',$)", {}, {" a", " b"}, true},

    // Only the text up to the parenthesis that closes the first one counts.
    {"prompt stored in front of the description read",
     "(1X,'                     Bezeichnung des Bauteils: ',$)(A60)",
     {},
     {"                      Bezeichnung des Bauteils: "},
     true},
    {"text after the layout string with slashes and literals", "(1X,'Frage: ')(/,5X,'x',$)", {}, {" Frage: "}, false},

    // A editing.
    {"report head with a padded description keeps its trailing blanks",
     "(5X,'Bauteil ',A60,/)",
     {std::string_view(kPaddedDescription)},
     {"     Bauteil " + kPaddedDescription, ""},
     false},
    {"report head with a description of 60 characters",
     "(5X,'Bauteil ',A60,/)",
     {std::string_view(kFullDescription)},
     {"     Bauteil " + kFullDescription, ""},
     false},
    {"A60 of a shorter text is right-justified",
     "(A60)",
     {std::string_view("abc")},
     {std::string(57, ' ') + "abc"},
     false},
    {"A60 of a longer text keeps its first 60 characters",
     "(A60)",
     {std::string_view(kLongText)},
     {kFullDescription},
     false},

    // I editing and mixed fields.
    {"asymmetry line of entry 3",
     "(1X,I2,'te Harmonische: Asymmetrie ',F8.4,' %')",
     {std::int32_t{3}, 12.5F},
     {"  3te Harmonische: Asymmetrie  12.5000 %"},
     false},
    {"asymmetry line of entry 12",
     "(1X,I2,'te Harmonische: Asymmetrie ',F8.4,' %')",
     {std::int32_t{12}, 0.1F},
     {" 12te Harmonische: Asymmetrie    .1000 %"},
     false},
    {"period not in the list: a literal holding an opening parenthesis",
     "(1X,'Die angegebene Periodenlaenge (',F8.0,' sec ','befindet sich nicht nicht in der Periodenliste PERIODS! ',"
     "'Programmabbruch!')",
     {7200.0F},
     {" Die angegebene Periodenlaenge (   7200. sec befindet sich nicht nicht in der Periodenliste PERIODS! "
      "Programmabbruch!"},
     false},
    {"capacity row", "(F8.0,';',F10.3)", {3600.0F, 691.62122F}, {"   3600.;   691.621"}, false},
    {"blanks outside apostrophes carry no meaning",
     "( 1X , 'a' , F5.1 , 2 X , I2 )",
     {2.5F, std::int32_t{7}},
     {" a  2.5   7"},
     false},

    // Nested groups, and formatting that stops at the first field without a value.
    {"nested groups",
     "(2(1X,2('ab',I2)),'c')",
     {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}},
     {" ab 1ab 2 ab 3ab 4c"},
     false},
    {"nested groups with one value missing stop at the field, after its literal",
     "(2(1X,2('ab',I2)),'c')",
     {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}},
     {" ab 1ab 2 ab 3ab"},
     false},
    {"no value for the only field: the text before it is written",
     "(1X,'Die angegebene Periodenlaenge (',F8.0,' sec ','befindet sich nicht nicht in der Periodenliste PERIODS! ',"
     "'Programmabbruch!')",
     {},
     {" Die angegebene Periodenlaenge ("},
     false},
    {"no value for the first field: nothing after it, not even a slash", "(F5.1,/,'x')", {}, {""}, false},
};

// The records alone do not tell whether the line stays open, so keeps_line is checked on its own.
// A failed check does not end the loop: later cases still run, and the trace names the one that
// failed.
TEST(LayoutString, RecordsOfTheProgramsLayouts) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.what);
    const Statement statement = format_statement(c.layout, c.values);
    EXPECT_EQ(c.records, records_of(statement)) << c.layout;
    EXPECT_EQ(c.keep_line, statement.keeps_line()) << c.layout;
  }
}

// Sixteen groups inside the outer parentheses make 17 opening ones. With a count of 1 at each
// level the content is written once: x, then 5 in two characters. A group run a second time would
// add another x before stopping at I2, as no value is left.
TEST(LayoutString, GroupsNestSixteenLevelsDeep) {
  std::string layout = "(";
  for (int level = 0; level < 16; ++level) layout += "1(";
  layout += "'x',I2";
  for (int level = 0; level < 16; ++level) layout += ")";
  // Closes the outer parenthesis, which is not one of the sixteen levels.
  layout += ")";
  const Statement statement = format_statement(layout, {std::int32_t{5}});
  EXPECT_EQ(std::vector<std::string>{"x 5"}, records_of(statement));
}

}  // namespace
}  // namespace heatcap
