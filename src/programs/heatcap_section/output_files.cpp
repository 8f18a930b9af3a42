/*
 * Makes the texts and names of the output files as strings, without writing anything, and tells
 * whether a declared period picks one of the list. Numbers and names are cut to narrow forms:
 * single precision, eight characters, 60 bytes of ASCII.
 */
#include "programs/heatcap_section/output_files.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>

namespace heatcap::section_program {

std::string period_list_text(const std::vector<long>& periods_s) {
  std::string text = "Perioden\n";
  for (const long period : periods_s) text += std::to_string(period) + "\n";
  return text;
}

std::string matrix_file_name(long period_s) { return std::to_string(period_s) + ".ILW"; }

std::string answer_number(double value) {
  char buffer[64];
  // Going through float gives the shortest digits that restore the single-precision value, and
  // fixed keeps exponents out: 0.04 becomes "0.04", 24 becomes "24" and then "24.0".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string answers_text(const Answers& answers) {
  return fmt::format("{}\n{}\n2\n{}\n{}\n{}\n{}\n{}\n", answers.description, answers.result_name,
                     answer_number(answers.width_m), answer_number(answers.thickness_m),
                     answer_number(answers.density_kg_per_m3), answer_number(answers.rs_m2K_per_W),
                     answer_number(answers.period_h));
}

// "wall-2 (new).txt" gives "wall-2ne": the blank and the bracket are dropped before the eight
// characters are counted.
std::string result_name_for(std::string_view file_name) {
  const std::string stem = std::filesystem::path(std::string(file_name)).stem().string();
  std::string name;
  for (const char c : stem) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (kept && name.size() < 8) name += c;
  }
  return name.empty() ? "section" : name;
}

// Works byte by byte, so a two-byte UTF-8 letter becomes two underscores.
std::string description_line(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (line.size() == 60) break;
    line += c >= 32 && c < 127 ? c : '_';
  }
  return line;
}

bool heatcap_selects(double hours, const std::vector<long>& periods_s) {
  if (hours == 0) return true;
  // Beyond this the seconds leave heatcap's 32-bit range.
  if (!(hours > 0) || hours > 596000) return false;
  // 0.33333 h gives 1199 s after truncation and still matches a listed 1200. The loop skips the
  // first entry, the steady state's 0, which 0.0001 h would otherwise match.
  const float seconds = static_cast<float>(hours) * 3600.0F;
  const auto truncated = static_cast<long>(seconds);
  for (std::size_t k = 1; k < periods_s.size(); ++k) {
    if (std::labs(truncated - periods_s[k]) <= 1) return true;
  }
  return false;
}

}  // namespace heatcap::section_program
