/*
 * Checks the text that answers heatcap's dialogue: numbers as single-precision decimals, the lines
 * in their order, and the two strings made from file names and descriptions. The expected texts
 * are written out in full, newlines included, because a line missing or out of place would answer
 * the wrong question.
 */
#include "formats/answers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace heatcap {
namespace {

TEST(AnswerNumber, ShortestTextOfTheSingleWithAPoint) {
  struct Case {
    double value;
    const char* text;
  };
  // The double 1583.5616438356165 keeps only the digits that single out its nearest float; whole
  // numbers gain ".0", and 1e-5 and 3e7 are written without an exponent.
  for (const Case& c :
       {Case{0.25, "0.25"}, Case{0.365, "0.365"}, Case{1583.5616438356165, "1583.5616"}, Case{24, "24.0"},
        Case{0, "0.0"}, Case{0.13, "0.13"}, Case{1e-5, "0.00001"}, Case{3e7, "30000000.0"}}) {
    EXPECT_EQ(c.text, answer_number(c.value)) << c.value;
    // Read back as heatcap reads it, the nearest single.
    EXPECT_EQ(static_cast<float>(c.value), std::strtof(c.text, nullptr));
  }
}

TEST(Answers, OneAnswerPerLineInTheOrderOfTheDialogue) {
  Answers answers;
  answers.description = "wall.section, matrices by heatcap-section (exact layers)";
  answers.result_name = "wall";
  answers.width_m = 0.25;
  answers.thickness_m = 0.365;
  answers.density_kg_per_m3 = 1583.5616438356165;
  answers.rs_m2K_per_W = 0.13;
  answers.period_h = 24;
  // The third line, 2, is the dimension's default, and no length is written with it.
  EXPECT_EQ("wall.section, matrices by heatcap-section (exact layers)\nwall\n2\n0.25\n0.365\n1583.5616\n0.13\n24.0\n",
            answers_text(answers));
}

TEST(Answers, AThreeDimensionalSectionGivesItsLengthRightAfterTheDimension) {
  Answers answers;
  answers.description = "block.section, matrices by heatcap-section (20 x 24 x 20 cells)";
  answers.result_name = "block";
  answers.dimension = 3;
  answers.length_m = 0.25;
  answers.width_m = 0.3;
  answers.thickness_m = 0.24;
  answers.density_kg_per_m3 = 1200;
  answers.rs_m2K_per_W = 0.085;
  answers.period_h = 24;
  EXPECT_EQ(
      "block.section, matrices by heatcap-section (20 x 24 x 20 cells)\nblock\n3\n0.25\n0.3\n0.24\n1200.0\n0.085\n"
      "24.0\n",
      answers_text(answers));
}

TEST(Answers, ResultNameFromTheFileStem) {
  EXPECT_EQ("wall", result_name_for("examples/wall.section"));
  EXPECT_EQ("iso10211", result_name_for("iso10211-case2.section"));
  EXPECT_EQ("myblock", result_name_for("/tmp/my block.section"));
  EXPECT_EQ("section", result_name_for("ä.section"));
}

TEST(Answers, DescriptionLineOfSixtyPrintableCharacters) {
  // Longer text is cut after 60 characters, not refused.
  EXPECT_EQ(std::string(60, 'x'), description_line(std::string(70, 'x')));
  // The byte C3 becomes one underscore. The escape ends before n, which is no hexadecimal digit.
  EXPECT_EQ("W_nde", description_line("W\xC3nde"));
}

}  // namespace
}  // namespace heatcap
