/*
 * Turns the arguments into Options in two steps. read_command_line lets CLI11 parse them, checks
 * how the numbers are written and records which options were typed; bad_value then judges the
 * numbers themselves and returns a message, or an empty text when it has no objection. The caller
 * treats failures of the first step as usage errors and those of the second as bad input. The
 * record in options.given lets later code tell a typed value from a default.
 */
#include "programs/heatcap_dyn/options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <cmath>
#include <ostream>
#include <vector>

namespace heatcap::dyn {
namespace {

constexpr const char* kDescription =
    "The dynamic thermal characteristics of a building component from the matrix files in FOLDER (PERIODS and one "
    ".ILW per period, as heatcap reads them): for every period the thermal admittances of both sides, the periodic "
    "thermal transmittance and its time shift, the decrement factor, the areal heat capacities of both sides and the "
    "effective areal heat capacity that heatcap declares. Writes characteristics.csv and characteristics.svg and "
    "shows the table.";

/// The numbers the options take: an optional sign, digits with an optional
/// decimal point (a digit at least), an optional exponent; inf, infinity
/// and nan as words, which bad_value refuses for the physics. Hexadecimal
/// numbers, blanks and an empty value, which the conversion would take
/// as well, are no number a user of the options means.
bool decimal_number(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::string word = text.substr(i);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The sign has been cut off already, so "-inf" and "+nan" pass as well.
  if (word == "inf" || word == "infinity" || word == "nan") return true;
  auto digits = [&] {
    // Moves i past a run of digits and returns how many there were, so a call both consumes and
    // counts.
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) ++i;
    return i - from;
  };
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    // Digits on both sides of the point count together: "5." and ".5" each have one and pass,
    // while "." has none and fails.
    count += digits();
  }
  if (count == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
    if (digits() == 0) return false;
  }
  // Anything left over makes the text no number: "0,25" stops at the comma with i at 1 of 4, and
  // "0x10" stops at the x.
  return i == text.size();
}

/// A usage error for a value that is not written as decimal_number says.
const CLI::Validator kDecimalNumber(
    [](const std::string& text) {
      // To CLI11 an empty string from a validator means that the value is accepted; other text
      // becomes the error message.
      if (decimal_number(text)) return std::string();
      return "expected a decimal number such as 0.25 or 1e-3, got '" + text + "'" +
             (text.find(',') != std::string::npos ? " (the decimal separator is a point)" : "");
    },
    "");

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine line;
  Options& options = line.options;
  CLI::App app(kDescription, "heatcap-dyn");
  app.set_version_flag("--version", "heatcap-dyn " HEATCAP_VERSION);
  app.add_option("FOLDER", options.folder, "The folder with PERIODS and the matrix files")->capture_default_str();
  app.add_option("--out", options.out, "Folder for characteristics.csv and characteristics.svg (default: FOLDER)");
  CLI::Option* dimension =
      app.add_option("--dim", options.dimension, "2 or 3: the dimension of the heat-conduction calculation")
          ->check(CLI::Validator(
              [](const std::string& text) {
                return text == "2" || text == "3" ? std::string() : "2 or 3, not " + text;
              },
              "{2,3}"))
          ->capture_default_str();
  CLI::Option* width =
      app.add_option("--width", options.width_m,
                     "Width of the calculated section in m, as heatcap is answered (default: the folder's folder.json)")
          ->check(kDecimalNumber);
  CLI::Option* length = app.add_option("--length", options.length_m, "Length of the calculated section in m (--dim 3)")
                            ->check(kDecimalNumber);
  // The pair is gathered in a local vector and copied into options.included after parsing. As
  // expected(2) refuses a single value, element 1 exists whenever the vector is not empty.
  std::vector<double> included;
  CLI::Option* included_option =
      app.add_option("--included-rs", included,
                     "R1,R2: the surface resistances in m2K/W of side 1 and side 2 that the matrices include "
                     "(default: the folder's folder.json, else 0.13,0.13)")
          ->expected(2)
          ->delimiter(',')
          ->check(kDecimalNumber);
  // Typing this flag together with --included-rs is a parse error, so the two sources of the
  // included pair cannot compete below.
  bool surface_to_surface = false;
  app.add_flag("--surface-to-surface", surface_to_surface,
               "The matrices include no surface resistances (the same as --included-rs 0,0)")
      ->excludes(included_option);
  CLI::Option* rs1 =
      app.add_option("--rs1", options.building.side1_m2K_per_W,
                     "Surface resistance of side 1 in m2K/W in the building situation of the results (inside; "
                     "default 0.13, for a two-dimensional section the one it was solved with)")
          ->check(kDecimalNumber);
  CLI::Option* rs2 =
      app.add_option("--rs2", options.building.side2_m2K_per_W,
                     "Surface resistance of side 2 in m2K/W in the building situation of the results (outside; "
                     "default 0.04, for a two-dimensional section the one it was solved with)")
          ->check(kDecimalNumber);
  app.add_flag("--approximate-rs", options.approximate_rs,
               "Move surface resistances into or out of a two-dimensional section's matrices all the same (an "
               "approximation: its surfaces are not isothermal)");
  app.add_option("--report", options.report, "Also write the run's report as one HTML page")->type_name("FILE");
  app.add_flag("--decimal-comma", options.decimal_comma,
               "Decimal comma instead of point in characteristics.csv, for spreadsheets set to German");
  // CLI11 runs this within parse, once the values are stored, so what it throws lands in the catch
  // below and counts as a usage error. The test is on count and not on the value, because length_m
  // holds a number even when --length was not typed.
  app.callback([&] {
    if (options.dimension == 3 && length->count() == 0) {
      throw CLI::RequiredError("--length (with --dim 3)");
    }
    if (options.dimension == 2 && length->count() > 0) {
      throw CLI::ValidationError("--length", "a two-dimensional section has no length; use it with --dim 3");
    }
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also reports help and version requests as a ParseError, with exit code 0; app.exit
    // then prints the requested text, and the outcome tells the caller that the run is over.
    if (error.get_exit_code() == 0) {
      app.exit(error, out, err);
      line.outcome = CommandLine::Outcome::answered;
      return line;
    }
    err << "heatcap-dyn: " << error.what() << "\nRun heatcap-dyn --help for the options.\n";
    line.outcome = CommandLine::Outcome::usage_error;
    return line;
  }
  // The values are assigned by position, so their order must follow the fields of given. The
  // counts mean something only after parse has returned.
  options.given = {dimension->count() > 0, width->count() > 0,
                   length->count() > 0,    !included.empty() || surface_to_surface,
                   rs1->count() > 0,       rs2->count() > 0};
  // With neither option typed, options.included keeps its default and given.included stays false.
  if (surface_to_surface) {
    options.included = {0, 0};
  } else if (!included.empty()) {
    options.included = {included[0], included[1]};
  }
  return line;
}

std::string bad_value(const Options& options) {
  // The test for finite numbers catches inf and nan, which decimal_number lets through as words.
  auto positive = [](double value) { return std::isfinite(value) && value > 0; };
  auto not_negative = [](double value) { return std::isfinite(value) && value >= 0; };
  // A missing width is no error here, because folder.json may supply it. The length is checked
  // below even when it was not typed.
  if (options.given.width && !positive(options.width_m)) {
    return fmt::format("--width {}: the width of the calculated section must be a number of metres greater than 0",
                       options.width_m);
  }
  if (!positive(options.length_m)) {
    return fmt::format("--length {}: the length of the calculated section must be a number of metres greater than 0",
                       options.length_m);
  }
  for (const auto& [option, value] : {std::pair{"--width", options.width_m}, std::pair{"--length", options.length_m}}) {
    // Aimed at sizes typed in millimetres, such as 250 for 0.25; a size of exactly kMostSize_m
    // still passes.
    if (value > kMostSize_m) {
      return fmt::format("{} {}: more than {} m; the dimensions are in m (a section 250 mm wide is --width 0.25)",
                         option, value, kMostSize_m);
    }
  }
  const std::array<std::pair<const char*, double>, 4> resistances = {{
      {"--included-rs", options.included.side1_m2K_per_W},
      {"--included-rs", options.included.side2_m2K_per_W},
      {"--rs1", options.building.side1_m2K_per_W},
      {"--rs2", options.building.side2_m2K_per_W},
  }};
  // Zero is allowed, unlike for the sizes, since --surface-to-surface stores 0 and 0. The first
  // bad value in table order is reported, and both sides of --included-rs go under the same option
  // name.
  for (const auto& [option, value] : resistances) {
    if (!not_negative(value)) {
      return fmt::format("{} {}: a surface resistance must be a number of m2K/W, 0 or more", option, value);
    }
  }
  return {};
}

}  // namespace heatcap::dyn
