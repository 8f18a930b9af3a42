/*
 * Formats a run's answers as lines of text and reduces free text and file names to the characters
 * and lengths those lines accept.
 */
#include "formats/answers.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>

namespace heatcap {

std::string answer_number(double value) {
  char buffer[64];
  // Narrowing to float first gives a single's shortest digits: 1.0 / 3 becomes 0.33333334, not
  // 0.3333333333333333.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string answers_text(const Answers& answers) {
  // The length adds a line, so three dimensions give nine lines instead of eight.
  const std::string dimension =
      answers.dimension == 3 ? "3\n" + answer_number(answers.length_m) : std::to_string(answers.dimension);
  return fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n", answers.description, answers.result_name, dimension,
                     answer_number(answers.width_m), answer_number(answers.thickness_m),
                     answer_number(answers.density_kg_per_m3), answer_number(answers.rs_m2K_per_W),
                     answer_number(answers.period_h));
}

std::string result_name_for(std::string_view file_name) {
  const std::string stem = std::filesystem::path(std::string(file_name)).stem().string();
  std::string name;
  for (const char c : stem) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    // Dropped characters do not count towards the 8: "my wall (new).txt" gives "mywallne".
    if (kept && name.size() < 8) name += c;
  }
  return name.empty() ? "section" : name;
}

std::string description_line(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (line.size() == 60) break;
    // The test is per byte, so a two-byte UTF-8 letter becomes two underscores and uses two of the
    // 60 places.
    line += c >= 32 && c < 127 ? c : '_';
  }
  return line;
}

}  // namespace heatcap
