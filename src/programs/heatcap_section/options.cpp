/*
 * Turns the command line of heatcap-section into a SectionOptions, or into a text to print with
 * the outcome done or usage_error. CLI11 first sorts the arguments into strings and flags. Most
 * numbers stay text until the lambda at the end of parse_options reads them through decimal, split
 * and the helpers built on them, so that a refusal can name the option and the text as typed. The
 * first refused value ends that reading and may leave the options half filled, so a caller must
 * look at the outcome before using them.
 */
#include "programs/heatcap_section/options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/result.h"
#include "formats/period_list.h"

namespace heatcap::section_program {
namespace {

/// A decimal number written in full (sign, digits, point, exponent), finite.
std::optional<double> decimal(std::string_view text) {
  // Must come first: text[0] is read below, and an empty view has no first character.
  if (text.empty()) return std::nullopt;
  // from_chars would also take "inf" and "nan"; their letters are refused here, before it sees
  // them.
  if (text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return std::nullopt;
  // from_chars reads a leading minus but no plus, so one plus is dropped: "+0.13" reads as 0.13.
  if (text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number has to use up the whole text: in "1-2" the reading stops after the 1 and the text is
  // refused. "1e999" has the right form but is out of a double's range, which shows in result.ec.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Cuts at every separator and keeps empty parts, so n separators give n + 1 parts: "1,,2" gives
// "1", "" and "2", and an empty text gives one empty part. Callers rely on this to notice a stray
// comma, which either changes the number of parts or leaves one that does not read as a number.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

/// Beyond 10 m²K/W a surface resistance is no longer a surface's: the
/// wall's conductances vanish beside it and its matrices lose their digits.
constexpr double kMostSurfaceResistance = 10;
/// The temperature field's environments, °C, either way.
constexpr double kMostTemperature = 1000;

// Both limits are allowed: 0 and 10 pass, -0.1 and 10.5 are refused. The option's name is a
// parameter because --rs, --rs1, --rs2 and --situation share this check and the message has to
// name the one typed.
Result<double> surface_resistance(const std::string& option, const std::string& text) {
  const std::optional<double> value = decimal(text);
  if (!value || *value < 0) {
    return usage_problem(option + ": expected a surface resistance of 0 or more in m²K/W, got '" + text + "'");
  }
  if (*value > kMostSurfaceResistance) {
    return usage_problem(option + ": " + text + " m²K/W is more than the largest surface resistance, 10 m²K/W");
  }
  return *value;
}

/// "A,B" as two numbers.
Result<std::pair<double, double>> pair_of(const std::string& option, const std::string& text, const char* what) {
  // One part, three parts, or a part that is no number, as in "20,", end at the same message, in
  // which `what` describes the pair wanted. The range of the two numbers is the caller's to check.
  const std::vector<std::string> parts = split(text, ',');
  if (parts.size() == 2) {
    const std::optional<double> a = decimal(parts[0]), b = decimal(parts[1]);
    if (a && b) return std::pair{*a, *b};
  }
  return usage_problem(option + ": expected " + what + ", got '" + text + "'");
}

constexpr const char* kDescription =
    "heatcap-section: the conductance matrix files of a wall section for heatcap.\n"
    "\n"
    "Reads the description of a section (its layers, or a drawing of rectangles\n"
    "of materials) and writes, into the output folder, the period list PERIODS,\n"
    "one matrix file <seconds>.ILW per period and answers.txt, the answers for a\n"
    "heatcap run on that folder. A section of layers only has exact matrices\n"
    "(ISO 13786 transfer matrices); any rectangle makes it a two-dimensional\n"
    "section, solved on a grid. The matrices are from environment to\n"
    "environment, surface resistances included, flows counted out of the\n"
    "section, W/K per metre of section length.\n";

// Printed below the options by --help, as kDescription is above them. Nothing in the parser reads
// these statements, so a change to the syntax of the description has to be repeated here by hand.
constexpr const char* kFooter =
    "The description, one statement per line ('#' starts a comment; SI units):\n"
    "  width W                     extent along the surfaces, m (both ends adiabatic)\n"
    "  material NAME L RHO C       conductivity W/(m·K), density kg/m³, specific heat J/(kg·K)\n"
    "  layer MATERIAL D            layers from side 1 (y = 0) towards side 2\n"
    "  thickness D / fill MATERIAL instead of layers: the section and its background\n"
    "  rect MATERIAL X0 X1 Y0 Y1   a rectangle over what lies under it, m\n"
    "  cell H                      largest cell edge of the grid, m (optional)\n"
    "\n"
    "A description with 'environment' statements is a junction (ψ, fRsi, coupling matrices):\n"
    "  size W H                    the drawing, 0 ≤ x ≤ W, 0 ≤ y ≤ H, m; fill and rect as above\n"
    "  void X0 X1 Y0 Y1            takes the rectangle out of the body\n"
    "  environment NAME T          an environment and its temperature, °C\n"
    "  boundary ENV RS [RS_T] X0 Y0 X1 Y1\n"
    "                              the body's faces on the segment face ENV through RS, m²K/W\n"
    "  flank ENV_A ENV_B LENGTH x X|y Y\n"
    "                              a flanking element for ψ: the layers along the line\n"
    "A junction takes its surface resistances and temperatures from these statements; the wall\n"
    "options --rs, --rs1, --rs2, --surface-to-surface, --situation, --temperatures, --probe,\n"
    "--report and --preview are refused for it.\n"
    "\n"
    "Exit status: 0 done, 1 bad input (nothing written), 2 usage error.\n";

}  // namespace

// In seconds, the steady state's 0 first, then 1 h (3600) to 168 h (604800). The help of --periods
// lists the same periods in hours and has to change with them.
std::vector<long> default_periods() {
  return {0, 3600, 7200, 14400, 21600, 28800, 43200, 86400, 172800, 259200, 432000, 604800};
}

// Reads each part as a whole number that fits a long: "0,3600" gives 0 and 3600, while "0,3600.5"
// is refused because the reading stops at the point, and "0," because its last part is empty. A
// refusal inside the loop leaves the parts read before it in periods_s, so callers must test the
// error before they use the list.
PeriodsParse parse_periods(const std::string& text, const std::string& option) {
  PeriodsParse result;
  for (const std::string& part : split(text, ',')) {
    long value = 0;
    const auto parsed = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || parsed.ec != std::errc() || parsed.ptr != part.data() + part.size()) {
      result.error = fmt::format("{}: expected whole seconds separated by commas, got '{}'", option, part);
      return result;
    }
    result.periods_s.push_back(value);
  }
  // The loop judges the form of single numbers; a minus sign passes it. What the list must satisfy
  // as a whole is left to period_list_fault, whose empty answer means that there is nothing to
  // refuse.
  if (const std::string fault = period_list_fault(result.periods_s); !fault.empty()) {
    result.error = option + ": " + fault;
    result.periods_s.clear();
  }
  return result;
}

// No parse error of the command line leaves as an exception: help, version and errors come back as
// an outcome with its text. With the outcome run the text is empty.
OptionsParse parse_options(int argc, const char* const* argv) {
  OptionsParse parse;
  SectionOptions& o = parse.options;
  CLI::App app(kDescription, "heatcap-section");
  app.get_formatter()->column_width(34);
  // The parser keeps references to these strings and fills them during app.parse, so they have to
  // live as long as the app. They are strings so that the strict reading of decimal, and not the
  // parser's own conversion, decides what counts as a number.
  std::string rs, rs1, rs2, periods, cell, declare, temperatures, threads, solver, accuracy;
  std::vector<std::string> probes;
  std::string slice_at;

  app.add_option("FILE", o.file, "The section description")->required()->type_name("");
  app.add_option("--out", o.out_dir, "Folder for PERIODS, the .ILW files and answers.txt (default: .)")
      ->type_name("DIR");
  CLI::Option* rs_option =
      app.add_option("--rs", rs,
                     "Surface resistance of both sides, m²K/W (default 0.13; 0: imposed surface temperature); or:")
          ->type_name("R");
  CLI::Option* rs1_option =
      app.add_option("--rs1", rs1, "Surface resistance of side 1 (y = 0), m²K/W")->type_name("R1");
  CLI::Option* rs2_option = app.add_option("--rs2", rs2, "Surface resistance of side 2, m²K/W")->type_name("R2");
  // needs works in one direction, so it takes both calls to have --rs1 refused without --rs2 and
  // --rs2 without --rs1.
  rs1_option->needs(rs2_option);
  rs2_option->needs(rs1_option);
  std::string situation;
  app.add_option("--situation", situation,
                 "Surface resistances of sides 1 and 2, m²K/W, of the building situation the table shows (default "
                 "0.13,0.04; a two-dimensional section: those it is solved with)")
      ->type_name("R1,R2");
  CLI::Option* periods_option =
      app.add_option("--periods", periods,
                     "Periods in s, comma-separated, 0 first (default 0 and 1, 2, 4, 6, 8, 12, 24, 48, 72, 120, 168 h)")
          ->type_name("S,S,...");
  CLI::Option* periods_file_option =
      app.add_option("--periods-file", o.periods_file, "Take the periods from a period list file as heatcap reads it")
          ->type_name("F");
  // One call is enough here, since excludes holds for both options, unlike needs above.
  periods_option->excludes(periods_file_option);
  app.add_option("--cell", cell, "Largest cell edge of the grid, m (overrides the description's)")->type_name("H");
  app.add_flag("--numeric", o.numeric, "Solve a layered wall on the grid too, to check it");
  app.add_flag("--surface-to-surface", o.surface_to_surface,
               "Write the matrices without the surface resistances (heatcap is then answered Rs 0)");
  app.add_option("--declare", declare,
                 "The period in h that answers.txt selects (0: all periods; default 24 if listed, else 0)")
      ->type_name("HOURS");
  app.add_option("--svg", o.svg_file, "Also write a picture of the section and its steady temperature field")
      ->type_name("FILE");
  app.add_option("--slice-at", slice_at,
                 "The point X,Y,Z in m that the three slices of a three-dimensional section's --svg, --report or "
                 "--preview pass through (default: its coldest surface point facing the warmer environment; a "
                 "preview's centre)")
      ->type_name("X,Y,Z");
  app.add_option("--report", o.report_file, "Also write the run's report as one HTML page")->type_name("FILE");
  app.add_option("--temperatures", temperatures, "Environment temperatures of sides 1 and 2, °C (default 20,0)")
      ->type_name("A,B");
  // A point is one word, cut at its commas only after the parse. TakeAll gathers the words of
  // repeated options: "--probe 0.1,0.2 --probe 0.3,0.2" leaves two entries in probes, in that
  // order.
  app.add_option("--probe", probes,
                 "Print the steady temperature at the point X,Y in m, X,Y,Z in a section with a length (repeatable)")
      ->type_name("X,Y[,Z]")
      ->expected(1)
      ->allow_extra_args(false)  // one point per --probe; a word after it is the next argument
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("--convergence", o.convergence,
               "Also print the estimated error of every matrix element, period by period, and the energy balances");
  app.add_option("--accuracy", accuracy,
                 "Refine the grid (a given cell's too) until every matrix element's estimated error is within REL of "
                 "the largest element of its matrix (default: 0.001 for the default grid; a given cell is solved as "
                 "given and halved once for its error); for a junction, every coupling coefficient's")
      ->type_name("REL");
  app.add_option("--threads", threads,
                 "Threads for the periods, at most (default 0: the processors, up to 8); fewer if the memory would not "
                 "hold them")
      ->type_name("N");
  app.add_flag("--preview", o.preview,
               "Only draw the section, its cavities and its grid to --svg and print its summary, without solving");
  app.add_option("--solver", solver,
                 "lu: an LU factorisation per period; rom: one Cholesky factorisation and a reduced-order model of "
                 "all periods; amg: conjugate gradients preconditioned by algebraic multigrid, for grids too large to "
                 "factorise; petsc: Krylov iterations preconditioned by algebraic multigrid on PETSc, spread over the "
                 "processes of mpirun; auto (default): rom for two-dimensional grids where this build has it, else "
                 "lu; for three-dimensional ones amg where built, else rom where its Cholesky factor fits the memory")
      ->type_name("S");
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("heatcap-section ") + HEATCAP_VERSION);

  // The order of the handlers matters: CallForHelp and CallForVersion derive from ParseError, so
  // with the general handler first, --help and --version would end as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    parse.outcome = OptionsParse::Outcome::done;
    parse.text = app.help();
    return parse;
  } catch (const CLI::CallForVersion& version) {
    parse.outcome = OptionsParse::Outcome::done;
    parse.text = std::string(version.what()) + "\n";
    return parse;
  } catch (const CLI::ParseError& error) {
    parse.outcome = OptionsParse::Outcome::usage_error;
    parse.text = error.what();
    return parse;
  }

  // parse_order can hold an option once per use, hence the search before adding. The positional
  // FILE has a name without dashes and is passed over: "wall.txt --probe 1,2 --rs 0.1 --probe 3,4"
  // leaves "--probe" and "--rs".
  for (const CLI::Option* option : app.parse_order()) {
    const std::string name = option->get_name();
    if (name.rfind("--", 0) == 0 && std::find(o.given.begin(), o.given.end(), name) == o.given.end()) {
      o.given.push_back(name);
    }
  }
  // The values the parser took as text, each checked and read; the first
  // that is refused ends the reading.
  const Status read = [&]() -> Status {
    // Checked here rather than by the parser, whose message would name
    // either of the two.
    if (*rs_option && *rs1_option) return usage_problem("--rs excludes --rs1 and --rs2");
    // Testing --rs1 in the check above covers --rs2 too, because the parser has already refused
    // either of them without the other. So --rs never meets the single sides here, and the order
    // of these three blocks decides nothing.
    if (!rs.empty()) {
      const Result<double> both = surface_resistance("--rs", rs);
      if (!both) return both.problem();
      o.rs1_m2K_per_W = o.rs2_m2K_per_W = *both;
    }
    if (!rs1.empty()) {
      const Result<double> side1 = surface_resistance("--rs1", rs1);
      if (!side1) return side1.problem();
      o.rs1_m2K_per_W = *side1;
    }
    if (!rs2.empty()) {
      const Result<double> side2 = surface_resistance("--rs2", rs2);
      if (!side2) return side2.problem();
      o.rs2_m2K_per_W = *side2;
    }
    // Both values pass the same limits as --rs, and o.situation is set only once both are read:
    // "0.13,0.04" gives side 1 0.13 and side 2 0.04. The resistances of --rs, --rs1 and --rs2 are
    // left as they are.
    if (!situation.empty()) {
      const std::vector<std::string> parts = split(situation, ',');
      if (parts.size() != 2)
        return usage_problem("--situation: expected two surface resistances R1,R2 in m²K/W, got '" + situation + "'");
      const Result<double> side1 = surface_resistance("--situation", parts[0]);
      if (!side1) return side1.problem();
      const Result<double> side2 = surface_resistance("--situation", parts[1]);
      if (!side2) return side2.problem();
      o.situation = dynamic::SurfaceResistances{*side1, *side2};
      o.situation_text = situation;
    }
    // Without the option periods_s stays empty, which is how later code can tell that no list was
    // given here. The message in list.error already begins with the option's name.
    if (*periods_option) {
      PeriodsParse list = parse_periods(periods, "--periods");
      if (!list.error.empty()) return usage_problem(list.error);
      o.periods_s = std::move(list.periods_s);
    }
    // Options without a pointer of their own are looked up by name, and the result tests true when
    // the option was given. get_option throws for a name that was not declared, and nothing here
    // catches that, so renaming an option means changing its look-up as well.
    if (*app.get_option("--cell")) {
      const std::optional<double> value = decimal(cell);
      if (!value || *value <= 0)
        return usage_problem("--cell: expected a cell size greater than 0 in m, got '" + cell + "'");
      o.cell_m = value;
      o.cell_text = cell;
    }
    // Both limits are excluded: 0.001 passes, 0 and 1 are refused. Without the option o.accuracy
    // stays empty, which is not the same as a tolerance of some default size.
    if (*app.get_option("--accuracy")) {
      const std::optional<double> value = decimal(accuracy);
      if (!value || !(*value > 0 && *value < 1)) {
        return usage_problem("--accuracy: expected a relative error above 0 and below 1, got '" + accuracy + "'");
      }
      o.accuracy = value;
      o.accuracy_text = accuracy;
    }
    // 0 is a valid answer, meaning all periods, so an absent option has to stay an empty optional
    // and not become 0. Whether the list holds the declared period cannot be told here, since the
    // periods may come from a file.
    if (*app.get_option("--declare")) {
      const std::optional<double> value = decimal(declare);
      if (!value || *value < 0)
        return usage_problem("--declare: expected a period of 0 or more in h, got '" + declare + "'");
      o.declare_hours = *value;
      o.declare_text = declare;
    }
    if (*app.get_option("--temperatures")) {
      const Result<std::pair<double, double>> theta =
          pair_of("--temperatures", temperatures, "two temperatures A,B in °C");
      if (!theta) return theta.problem();
      std::tie(o.theta1_C, o.theta2_C) = *theta;
      // The limits themselves are allowed: "1000,-1000" passes and "1000.5,0" is refused. By then
      // the pair is already stored in the options, which the usage error makes void.
      if (!(std::abs(o.theta1_C) <= kMostTemperature && std::abs(o.theta2_C) <= kMostTemperature)) {
        return usage_problem("--temperatures: " + temperatures + " °C lies beyond -1000 to 1000 °C");
      }
    }
    // Each probe needs two or three numbers, and the first bad one ends the reading. The number of
    // coordinates is kept with the point because z_m is 0 both for "0.1,0.2" and for "0.1,0.2,0",
    // and only the description can say which form fits.
    for (const std::string& probe : probes) {
      const std::vector<std::string> parts = split(probe, ',');
      Probe point;
      point.coordinates = parts.size();
      point.text = probe;
      // The pointers let the loop fill x, y and z by index. Its condition tests `read` first, so a
      // text of four parts never enters it and no index beyond 2 is used.
      std::array<double*, 3> coordinates = {&point.x_m, &point.y_m, &point.z_m};
      bool read = parts.size() == 2 || parts.size() == 3;
      for (std::size_t k = 0; read && k < parts.size(); ++k) {
        const std::optional<double> value = decimal(parts[k]);
        read = value.has_value();
        if (read) *coordinates[k] = *value;
      }
      if (!read) return usage_problem("--probe: expected a point X,Y (X,Y,Z with a length) in m, got '" + probe + "'");
      o.probes.push_back(point);
    }
    // --report does not stand in for --svg here: the preview's drawing goes to the --svg file.
    if (o.preview && o.svg_file.empty()) return usage_problem("--preview draws the section: give --svg FILE for it");
    // Unlike a probe, the point needs all three numbers. Its form is checked before the need for a
    // picture, so a malformed point is reported as such even where --svg and --report are both
    // absent.
    if (*app.get_option("--slice-at")) {
      const std::vector<std::string> parts = split(slice_at, ',');
      std::array<double, 3> point{};
      bool read = parts.size() == 3;
      for (std::size_t k = 0; read && k < 3; ++k) {
        const std::optional<double> value = decimal(parts[k]);
        read = value.has_value();
        if (read) point[k] = *value;
      }
      if (!read) return usage_problem("--slice-at: expected a point X,Y,Z in m, got '" + slice_at + "'");
      if (o.svg_file.empty() && o.report_file.empty())
        return usage_problem("--slice-at places the slices of the picture: give --svg FILE or --report FILE for it");
      o.slice_at = point;
    }
    // Reading into an unsigned makes from_chars refuse a minus sign. 0 and 256 pass; 257, "2.5"
    // and "4x" are refused, as is a number too large for the type.
    if (*app.get_option("--threads")) {
      unsigned value = 0;
      const auto parsed = std::from_chars(threads.data(), threads.data() + threads.size(), value);
      if (threads.empty() || parsed.ec != std::errc() || parsed.ptr != threads.data() + threads.size() || value > 256) {
        return usage_problem("--threads: expected a number of threads from 0 (automatic) to 256, got '" + threads +
                             "'");
      }
      o.threads = value;
    }
    // A solver asked for by name is refused when this build lacks it, and is not replaced by
    // another. "auto" matches no assignment and leaves the default, SolverKind::automatic, in
    // place; lu needs no test of the build.
    if (*app.get_option("--solver")) {
      if (solver == "lu") {
        o.solver = section::SolverKind::supernodal_lu;
      } else if (solver == "rom") {
        if (!section::reduced_order_available()) {
          return usage_problem(
              "--solver rom: this heatcap-section was built without CHOLMOD and has no reduced-order model");
        }
        o.solver = section::SolverKind::reduced_order;
      } else if (solver == "amg") {
        if (!section::multigrid_available()) {
          return usage_problem(
              "--solver amg: this heatcap-section was built without hypre and has no multigrid solver");
        }
        o.solver = section::SolverKind::multigrid_cocg;
      } else if (solver == "petsc") {
        if (!section::petsc_available()) {
          return usage_problem("--solver petsc: this heatcap-section was built without PETSc and has no PETSc solver");
        }
        o.solver = section::SolverKind::petsc_krylov;
      } else if (solver != "auto") {
        return usage_problem("--solver: expected lu, rom, amg, petsc or auto, got '" + solver + "'");
      }
    }
    return {};
  }();
  // On success the outcome keeps its initial value, run.
  if (!read) {
    parse.outcome = OptionsParse::Outcome::usage_error;
    parse.text = read.problem().message;
  }
  return parse;
}

}  // namespace heatcap::section_program
