#pragma once

#include <string>
#include <string_view>

namespace heatcap {

/// The answers of a heatcap run, in the order of its dialogue.
struct Answers {
  std::string description;  // up to 60 characters
  std::string result_name;  // up to 8 characters
  /// 2, or 3 for a section with a length, which heatcap asks for next.
  int dimension = 2;
  double length_m = 0;
  double width_m = 0;
  double thickness_m = 0;
  double density_kg_per_m3 = 0;
  double rs_m2K_per_W = 0;
  double period_h = 24;
};

/// One answer per line: the description, the result name, the dimension
/// (2, or 3 followed by the length), then the numbers, each with a decimal
/// point and as many digits as the single-precision number heatcap keeps
/// needs.
std::string answers_text(const Answers& answers);

/// The shortest decimal text, with a point and without an exponent, that
/// reads back as the single nearest to the value (|value| at most the
/// largest single).
std::string answer_number(double value);

/// A result name from the description's file name: its stem, letters,
/// digits, '_' and '-' only, cut to 8 characters; "section" when nothing is left.
std::string result_name_for(std::string_view file_name);

/// The first 60 characters of a description line, printable ASCII only.
std::string description_line(std::string_view text);

}  // namespace heatcap
