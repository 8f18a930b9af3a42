/*
 * Writes two kinds of HTML page as strings: the report of a solved wall section and that of an
 * evaluated matrix folder. Each page grows from top to bottom: page_start opens the document,
 * helpers return finished fragments of markup, and kPageEnd closes what page_start opened. Text
 * from the report structures is escaped where it is inserted, while the SVG drawings go in as
 * markup. The file also derives what the pages show: a title from a description's comments, a
 * quoted command line, and the extreme temperatures of both faces from the nodal field.
 */
#include "html_report/html_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "characteristics/characteristics_table.h"
#include "characteristics/decimal_text.h"
#include "svg/svg_document.h"

namespace heatcap::html_report {
namespace {

using characteristics::Column;
using characteristics::SetCharacteristics;

constexpr double kSecondsPerHour = 3600;

/// A4 with margins for binding and a header-free print; the tables repeat
/// their heads on a new page and keep their rows whole. Everything is told
/// by text, line style or hatching as well as by colour.
constexpr std::string_view kStyle = R"css(
@page { size: A4; margin: 16mm 15mm 18mm 18mm; }
html { background: #fff; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif; font-size: 10pt;
       line-height: 1.35; color: #111; max-width: 177mm; margin: 8mm auto; }
h1 { font-size: 16pt; margin: 0 0 2mm 0; }
h2 { font-size: 12.5pt; margin: 6mm 0 2mm 0; padding-bottom: 1mm; border-bottom: 0.4mm solid #444;
     break-after: avoid; page-break-after: avoid; }
p, ul { margin: 1.5mm 0; }
.subtitle { color: #333; }
pre { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 8.5pt; white-space: pre-wrap;
      overflow-wrap: anywhere; border: 0.3mm solid #888; padding: 2mm; margin: 2mm 0; }
table { border-collapse: collapse; margin: 2mm 0 3mm 0; font-size: 8.8pt; break-inside: auto; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { border: 0.25mm solid #777; padding: 0.6mm 1.6mm; }
th { background: #e8e8e8; font-weight: bold; text-align: center; vertical-align: bottom; }
td { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.text, th.text { text-align: left; white-space: normal; }
.unit { font-weight: normal; }
caption { caption-side: top; text-align: left; font-weight: bold; padding-bottom: 1mm; }
figure { margin: 2mm 0; break-inside: avoid; page-break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; }
figcaption { font-size: 9pt; color: #333; margin-top: 1mm; }
section.keep { break-inside: avoid; page-break-inside: avoid; }
@media print { body { margin: 0; max-width: none; } }
)css";

// The escaping of the SVG writer serves HTML text as well. It belongs on plain text only and just
// once: a fragment that already holds tags would show them as text.
std::string html(std::string_view text) { return svg::escaped(text); }

/// A number for the report's sentences: up to `digits` significant digits.
std::string g(double value, int digits = 4) {
  // Negative zero compares equal to zero too, so it is written without its sign.
  if (value == 0) return "0";
  // The digits count significant figures, not decimals: with 4 digits 0.13 stays "0.13", while
  // 12345.6 turns into "1.235e+04". Callers that state dimensions ask for 6 digits for this
  // reason.
  return fmt::format("{:.{}g}", value, digits);
}

std::string rs_text(double rs) { return g(rs, 4) + " m²K/W"; }

/// An SVG document made fit to stand inside HTML: without its XML declaration.
std::string inline_svg(std::string_view svg) {
  // An XML declaration is allowed only at the start of an XML document, not in the body of an HTML
  // page. Without a closing "?>" the text is left as it is.
  if (svg.starts_with("<?xml")) {
    const std::size_t end = svg.find("?>");
    if (end != std::string_view::npos) svg.remove_prefix(end + 2);
  }
  while (!svg.empty() && (svg.front() == '\n' || svg.front() == '\r')) svg.remove_prefix(1);
  return std::string(svg);
}

// Leaves html and body open, so each page has to end with kPageEnd. The style sheet is passed as
// an argument rather than written into the format string, because its braces would otherwise be
// read as replacement fields.
std::string page_start(std::string_view title) {
  return fmt::format(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>{}</title>\n"
      "<style>{}</style>\n</head>\n<body>\n",
      html(title), kStyle);
}

constexpr std::string_view kPageEnd = "</body>\n</html>\n";

/// A column's head for HTML: its name with κ for "kappa", the unit below.
std::string column_head(Column column) {
  std::string name(characteristics::column_name(column));
  // Only the five letters of "kappa" are replaced and the rest of the name is kept, so "kappa1"
  // becomes "κ1".
  if (name.starts_with("kappa")) name = "κ" + name.substr(5);
  std::string unit(characteristics::column_unit(column));
  // The unit comes in plain ASCII; the first "m2K" in it gets its superscript here.
  if (const std::size_t at = unit.find("m2K"); at != std::string::npos) unit.replace(at, 3, "m²K");
  return fmt::format("<th scope=\"col\">{}<br><span class=\"unit\">[{}]</span></th>", html(name), html(unit));
}

/// The characteristics of every period with the given columns, a row per
/// period, the head repeated on every printed page.
std::string characteristics_table(const SetCharacteristics& set, std::span<const Column> columns, std::string_view id,
                                  std::string_view caption) {
  // The caption is escaped but the id is not, so the id must be a literal that is fit for an
  // attribute and unique on the page.
  std::string out = fmt::format("<table id=\"{}\">\n<caption>{}</caption>\n<thead><tr>", id, html(caption));
  for (const Column column : columns) out += column_head(column);
  out += "</tr></thead>\n<tbody>\n";
  for (const dynamic::DynamicCharacteristics& period : set.periods) {
    out += "<tr>";
    for (const Column column : columns) {
      // U belongs to the whole set rather than to a period, so the same value is handed over for
      // every row.
      out += "<td>" + html(characteristics::cell_text(column, period, set.u_W_per_m2K)) + "</td>";
    }
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

/// The two tables of the characteristics: the admittances and the
/// transmittance with their time shifts, then the decrement factor and the
/// capacities, so that each fits the width of a page.
std::string characteristics_tables(const SetCharacteristics& set, bool with_seconds) {
  // The period in seconds has to stay the first entry of both arrays, because leaving it out is
  // done by skipping one entry from the front.
  static constexpr std::array kShifts = {Column::period_s,         Column::period_h,           Column::admittance1,
                                         Column::admittance1_lead, Column::admittance2,        Column::admittance2_lead,
                                         Column::transmittance,    Column::transmittance_delay};
  static constexpr std::array kCapacities = {Column::period_s, Column::period_h, Column::decrement_factor,
                                             Column::kappa1,   Column::kappa2,   Column::effective_kappa};
  // With skip = 1 the spans begin at period_h, so the tables show the period in hours alone; with
  // 0 they show both units.
  const std::size_t skip = with_seconds ? 0 : 1;
  // U comes from the steady state and needs no period, so an empty one is passed to cell_text.
  std::string out = fmt::format("<p id=\"u-value\">U = {} W/(m²K), thermal transmittance from the steady state.</p>\n",
                                html(characteristics::cell_text(Column::u, {}, set.u_W_per_m2K)));
  out += characteristics_table(set, std::span<const Column>(kShifts).subspan(skip), "admittances",
                               "Thermal admittances and periodic thermal transmittance, with their time shifts");
  out += characteristics_table(set, std::span<const Column>(kCapacities).subspan(skip), "capacities",
                               "Decrement factor and areal heat capacities");
  return out;
}

/// What the columns mean and how they are signed.
std::string conventions(std::string_view effective_kappa) {
  // The text for κ eff is inserted as markup without escaping. Both callers pass a fixed wording;
  // text from a user would have to go through html() first.
  return fmt::format(
      "<ul id=\"conventions\">\n"
      "<li>Temperatures and flow densities vary as θ(t) = Re(θ̂ e<sup>iωt</sup>), ω = 2π/T; all values per m² of "
      "surface.</li>\n"
      "<li>Y11 (Y22): the flow density into side 1 (side 2) per unit temperature amplitude of its own environment, "
      "the other held at its mean; its lead, T/(2π)·arg Y, in (−T/2, T/2].</li>\n"
      "<li>Y12, the periodic thermal transmittance: the flow density into environment 1 per unit temperature "
      "amplitude of environment 2; its delay, −T/(2π)·arg Y12, is given in [0, T), so a delay longer than a "
      "period appears reduced by whole periods. The chart draws it unwrapped.</li>\n"
      "<li>f = |Y12| / U. κ1, κ2 = T/(2π)·|Y<sub>ii</sub> + Y12| in the building situation.</li>\n"
      "<li>κ eff: {}</li>\n"
      "</ul>\n",
      effective_kappa);
}

// The heading and the command share a section of class "keep", which asks the printer not to split
// them over two pages.
std::string command_part(const std::string& command) {
  return "<section class=\"keep\">\n<h2>Command</h2>\n<p>This report was made by</p>\n<pre id=\"command\">" +
         html(command) + "</pre>\n</section>\n";
}

/// The grid's cells along its axes: "40 × 30", "40 × 30 × 20".
std::string cells_text(const Accuracy& accuracy) {
  std::string text = fmt::format("{} × {}", accuracy.cells_x, accuracy.cells_y);
  // A count of 0 along z marks a plane section and leaves the third factor out.
  if (accuracy.cells_z > 0) text += fmt::format(" × {}", accuracy.cells_z);
  return text;
}

// States the accuracy in one of three ways, tried in this order: exact for a layered wall, an
// error estimate where a convergence check is present, and otherwise only where the cell size came
// from. Each way out has to close the div opened here.
std::string accuracy_part(const Accuracy& accuracy) {
  std::string out = "<h2>Estimated accuracy</h2>\n<div id=\"accuracy\">\n";
  if (accuracy.exact) {
    out +=
        "<p>Exact: a layered wall's matrices come from the closed form of its layers' transfer matrices "
        "(ISO 13786), without a grid.</p>\n";
    // An exact result can still have a grid, used for the temperature field alone; cells_x is 0
    // when there is none to report.
    if (accuracy.cells_x > 0) {
      out += fmt::format("<p>The temperature field is solved on a grid of {} cells.</p>\n", cells_text(accuracy));
    }
    return out + "</div>\n";
  }
  const std::string grid = fmt::format("a grid of {} cells", cells_text(accuracy));
  if (accuracy.convergence) {
    const ConvergenceCheck& check = *accuracy.convergence;
    out += fmt::format(
        "<p>Solved on {}. Its discretisation error is estimated from the grids solved with every cell halved one "
        "after another (the last two of {} and {} cells): the largest estimated error of a matrix element (L11, "
        "L12, L22) relative to the largest element of its matrix, per period:</p>\n",
        grid, check.cells, check.halved_cells);
    out +=
        "<table id=\"convergence\">\n<thead><tr><th scope=\"col\">T<br><span class=\"unit\">[h]</span></th>"
        "<th scope=\"col\">largest estimated error<br><span class=\"unit\">[-]</span></th></tr></thead>\n<tbody>\n";
    // Periods and changes are parallel lists; stopping at the shorter one keeps both indices in
    // range if their lengths differ.
    for (std::size_t k = 0; k < check.period_s.size() && k < check.largest_change.size(); ++k) {
      // A period of 0 stands for the steady state, which has no length to print. Others are
      // converted from seconds to hours, so 86400 s is shown as 86400 / 3600 = 24.
      const std::string period = check.period_s[k] == 0
                                     ? std::string("steady")
                                     : characteristics::trimmed_decimals(check.period_s[k] / kSecondsPerHour, 4, '.');
      out += fmt::format("<tr><td>{}</td><td>{:.2e}</td></tr>\n", period, check.largest_change[k]);
    }
    out += "</tbody>\n</table>\n";
    out += fmt::format(
        "<p>Energy balance of the steady state, |flow in − flow out| / |flow in|: {:.1e} on the grid, {:.1e} on the "
        "halved one.</p>\n",
        check.balance_error, check.halved_balance_error);
    if (!check.verdict.empty()) out += "<p id=\"verdict\">" + html(check.verdict) + "</p>\n";
    return out + "</div>\n";
  }
  // Reached only without a convergence check. No error can be stated here, so the text says which
  // rule or input set the cell size and why the halved grid was not solved.
  switch (accuracy.cells) {
    case Accuracy::Cells::rule:
      out += fmt::format(
          "<p>Solved on {} of the default cell size: the cell-size rule keeps the error of a face's admittance and "
          "the phase error of the wave through the section each within 5·10⁻⁴. Its halving did not fit the cell "
          "limit or the memory, so its error is not estimated.</p>\n",
          grid);
      break;
    case Accuracy::Cells::rule_limited_by_budget:
      out += fmt::format(
          "<p>Solved on {}: the default grid was made coarser than the cell-size rule asks, to keep within its cell "
          "budget, so the rule's bound of 5·10⁻⁴ does not hold, and its halving did not fit the cell limit or the "
          "memory.</p>\n",
          grid);
      break;
    case Accuracy::Cells::given:
      out += fmt::format(
          "<p>Solved on {} of the cell size given by the description or --cell; the error is not estimated: "
          "its halving did not fit the cell limit or the memory.</p>\n",
          grid);
      break;
  }
  return out + "</div>\n";
}

/// Where on a face: x, and z on the face of a section with a length.
std::string face_point(double x_m, double z_m, bool solid) {
  // A plane section has no z, so its point is given by x alone.
  return solid ? fmt::format("x {} m, z {} m", g(x_m), g(z_m)) : fmt::format("x {} m", g(x_m));
}

std::string side_row(std::string_view side, double theta_C, double rs, const SurfaceExtremes& face, double theta1_C,
                     double theta2_C, bool solid) {
  std::string factor = "–";
  // Equal environment temperatures would make the divisor zero, so the dash stays. Otherwise, with
  // 20 °C on side 1, −5 °C on side 2 and a lowest face temperature of 15 °C, the factor is (15 +
  // 5) / (20 + 5) = 0.800.
  if (theta1_C != theta2_C) {
    // The temperature factor of the face's lowest temperature, as for side 1 warm.
    factor = fmt::format("{:.3f}", (face.lowest_C - theta2_C) / (theta1_C - theta2_C));
  }
  return fmt::format(
      "<tr><td class=\"text\">{}</td><td>{}</td><td>{}</td><td>{:.2f} ({})</td><td>{:.2f} ({})</td>"
      "<td>{}</td></tr>\n",
      side, g(theta_C), g(rs), face.lowest_C, face_point(face.lowest_at_m, face.lowest_at_z_m, solid), face.highest_C,
      face_point(face.highest_at_m, face.highest_at_z_m, solid), factor);
}

std::string surface_table(const SectionReport& report) {
  const svg::SectionPictureInput& p = report.picture;
  const bool solid = report.solid.has_value();
  // Only the extremes come from the slices of a solid section. The environment temperatures, the
  // surface resistances and the heat flow are read from the picture input in both cases, so it
  // must be filled in for a solid section too.
  const SurfaceTemperatures faces = solid ? surface_temperatures(report.solid->slices) : surface_temperatures(p);
  std::string out =
      "<table id=\"surface-temperatures\">\n<caption>Steady surface temperatures</caption>\n<thead><tr>"
      "<th class=\"text\" scope=\"col\">face</th>"
      "<th scope=\"col\">environment<br><span class=\"unit\">[°C]</span></th>"
      "<th scope=\"col\">R<sub>s</sub><br><span class=\"unit\">[m²K/W]</span></th>"
      "<th scope=\"col\">lowest<br><span class=\"unit\">[°C]</span></th>"
      "<th scope=\"col\">highest<br><span class=\"unit\">[°C]</span></th>"
      "<th scope=\"col\">(θ<sub>lowest</sub> − θ<sub>2</sub>) / (θ<sub>1</sub> − θ<sub>2</sub>)<br>"
      "<span class=\"unit\">[-]</span></th></tr></thead>\n<tbody>\n";
  // Both rows get the two environment temperatures in the same order, so their factors refer to
  // the same scale: 0 at environment 2 and 1 at environment 1.
  out += side_row("side 1 (y = 0)", p.theta1_C, p.rs1_m2K_per_W, faces.side1, p.theta1_C, p.theta2_C, solid);
  out += side_row("side 2", p.theta2_C, p.rs2_m2K_per_W, faces.side2, p.theta1_C, p.theta2_C, solid);
  out += "</tbody>\n</table>\n";
  if (solid) {
    // For a solid section the same field is printed as the flow in W through the whole section,
    // not per metre, whatever its name says.
    return out + fmt::format(
                     "<p>Heat flow from environment 1 into the section: {} W through the whole section. "
                     "Temperatures at the grid nodes of the faces; x and z along the surfaces from the corner x = "
                     "0, z = 0.</p>\n",
                     g(p.heat_flow_W_per_m));
  }
  out += fmt::format(
      "<p>Heat flow from environment 1 into the section: {} W per m of section length. Temperatures at the grid "
      "nodes of the faces; x along the surfaces from the left end.</p>\n",
      g(p.heat_flow_W_per_m));
  return out;
}

}  // namespace

// Takes the title from the first line starting with '#', after any blanks, that has text behind
// the marks. Lines of other content are passed over rather than ending the search, so a comment
// further down can still give the title. The file name is the fallback when no line qualifies.
std::string description_title(const std::string& description_text, const std::string& file_name) {
  std::string_view rest = description_text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // When no newline is left, rest becomes empty and the loop ends after this line; adding 1 to
    // npos would wrap to 0 and read the same text again.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] != '#') continue;
    line.remove_prefix(first);
    const std::size_t text = line.find_first_not_of("# \t");
    // A ruler such as "#####" holds nothing but marks and blanks, so the search goes on to the
    // next line.
    if (text == std::string_view::npos) continue;
    line.remove_prefix(text);
    // A sentence that runs on to the next line loses its comma there.
    const std::size_t last = line.find_last_not_of(" \t\r,;");
    // For "## Corner of a wall, " the marks in front and the comma and blank behind are gone,
    // which leaves "Corner of a wall".
    return std::string(line.substr(0, last + 1));
  }
  return file_name;
}

// Joins the arguments into one line that a POSIX shell splits back into the same words. Words made
// only of harmless characters stay bare for readability, and the others are put in single quotes,
// inside which the shell expands nothing.
std::string command_line(int argc, const char* const* argv) {
  std::string line;
  for (int k = 0; k < argc; ++k) {
    const std::string_view word = argv[k] ? argv[k] : "";
    // An empty word counts as not plain, since it has to appear as '' or the shell would drop the
    // argument. The ranges are spelled out so that the locale has no say; blanks, '$', '*' and
    // bytes outside ASCII all lead to quoting.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
             c == '.' || c == '/' || c == '+' || c == ',' || c == ':' || c == '=';
    });
    if (k > 0) line += ' ';
    if (plain) {
      line += word;
      continue;
    }
    line += '\'';
    for (const char c : word) {
      if (c == '\'') {
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote is added and the quoting is opened again: it's becomes 'it'\''s'.
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}

// Reads the two faces of a plane section from its nodes, which are stored row by row with x
// fastest. Row 0 is side 1 and the last row is side 2: with 5 nodes along x and 4 rows, side 2
// starts at node 15.
SurfaceTemperatures surface_temperatures(const svg::SectionPictureInput& field) {
  const std::size_t nx = field.grid_x_m.size(), ny = field.grid_y_m.size();
  auto face = [&](std::size_t row) {
    SurfaceExtremes extremes;
    // Without x lines, or when the field ends before this row does, the extremes keep their
    // default values instead of reading past the list.
    if (nx == 0 || field.node_C.size() < (row + 1) * nx) return extremes;
    extremes.lowest_C = extremes.highest_C = field.node_C[row * nx];
    extremes.lowest_at_m = extremes.highest_at_m = field.grid_x_m[0];
    for (std::size_t i = 1; i < nx; ++i) {
      const double t = field.node_C[row * nx + i];
      // The comparisons are strict, so among nodes of equal temperature the one with the smallest
      // x is reported.
      if (t < extremes.lowest_C) {
        extremes.lowest_C = t;
        extremes.lowest_at_m = field.grid_x_m[i];
      }
      if (t > extremes.highest_C) {
        extremes.highest_C = t;
        extremes.highest_at_m = field.grid_x_m[i];
      }
    }
    return extremes;
  };
  // The test for 0 rows is needed because ny - 1 is unsigned and would wrap to a huge row number.
  return {face(0), face(ny == 0 ? 0 : ny - 1)};
}

// The same search for a section with a length, where a face is a whole plane of nodes at one y and
// the position of an extreme needs both x and z.
SurfaceTemperatures surface_temperatures(const svg::SlicePictureInput& field) {
  const std::size_t nx = field.lines_m[0].size(), ny = field.lines_m[1].size(), nz = field.lines_m[2].size();
  auto face = [&](std::size_t j) {
    SurfaceExtremes extremes;
    if (nx == 0 || nz == 0 || field.node_C.size() < nx * ny * nz) return extremes;
    bool first = true;
    for (std::size_t k = 0; k < nz; ++k) {
      for (std::size_t i = 0; i < nx; ++i) {
        // Nodes are numbered with x fastest, then y, then z. With nx = 4 and ny = 3, the node i =
        // 0, j = 2, k = 1 is at (1 · 3 + 2) · 4 + 0 = 20; j stays fixed, so one face is visited.
        const double t = field.node_C[(k * ny + j) * nx + i];
        const double x = field.lines_m[0][i], z = field.lines_m[2][k];
        // The first node visited sets both extremes, which spares a made-up starting temperature.
        // After that equal values change nothing, so the earliest node in the order z, then x, is
        // kept.
        if (first || t < extremes.lowest_C) {
          extremes.lowest_C = t;
          extremes.lowest_at_m = x;
          extremes.lowest_at_z_m = z;
        }
        if (first || t > extremes.highest_C) {
          extremes.highest_C = t;
          extremes.highest_at_m = x;
          extremes.highest_at_z_m = z;
        }
        first = false;
      }
    }
    return extremes;
  };
  return {face(0), face(ny == 0 ? 0 : ny - 1)};
}

namespace {

/// The facts of a section with a length, and what its report leaves out
/// that a plane section's has.
std::string solid_facts(const SolidSection& solid, const Accuracy& accuracy) {
  // The face is width times length, for example 1.2 m by 0.8 m gives 0.96 m²; the thickness has no
  // part in it.
  std::string out = "<ul id=\"three-dimensional\">\n";
  out += fmt::format(
      "<li>Three-dimensional section: {} m wide (x), {} m thick (y) and {} m long (z); its face, {} m², is the "
      "area of the matrices and of the characteristics per m².</li>\n",
      g(solid.width_m, 6), g(solid.thickness_m, 6), g(solid.length_m, 6), g(solid.width_m * solid.length_m, 6));
  if (accuracy.cells_x > 0) {
    out += fmt::format("<li>Grid: {} cells along x, y and z.</li>\n", cells_text(accuracy));
  }
  out +=
      "<li>The flows and the matrices are of the whole section (W, W/K), not per m of length as in a plane "
      "section. Its field is drawn as three slices, not whole, so the drawing has no separate panel of the "
      "materials and no cavity λ<sub>eq</sub> written on it (the console's table of cavities lists them); "
      "the temperature at any point is read with --probe X,Y,Z.</li>\n";
  return out + "</ul>\n";
}

}  // namespace

// Assembles the page of a solved section. The presence of report.solid switches the wording, the
// units and the caption between a whole section and a metre of length, so it must agree with the
// drawing and the matrices that are passed in.
std::string section_report(const SectionReport& report) {
  std::string out = page_start(report.title);
  out += fmt::format("<h1 id=\"title\">{}</h1>\n<p class=\"subtitle\">Wall section {}, solved by heatcap-section</p>\n",
                     html(report.title), html(report.description_file));

  out += "<h2>The section</h2>\n<div id=\"solved\">\n";
  for (const std::string& line : report.solved_lines) out += "<p>" + html(line) + "</p>\n";
  out += "</div>\n";
  if (report.solid) out += solid_facts(*report.solid, report.accuracy);
  out += fmt::format("<p>The description, {}:</p>\n<pre id=\"description\">{}</pre>\n", html(report.description_file),
                     html(report.description_text));

  out += "<h2>Drawing and steady temperature field</h2>\n";
  // The drawing is inserted as markup, so it must be well-formed SVG; escaping it would print its
  // source instead.
  out += "<figure id=\"section-picture\">\n" + inline_svg(report.picture_svg) +
         (report.solid ? "\n<figcaption>Three orthogonal slices through the section (z, x and y), side 1 at the top "
                         "of the first two: its materials hatched, and its steady temperature field with the "
                         "isotherms labelled in °C.</figcaption>\n</figure>\n"
                       : "\n<figcaption>The section to scale, side 1 at the top: its materials, and its steady "
                         "temperature field with the isotherms labelled in °C.</figcaption>\n</figure>\n");
  out += surface_table(report);

  out += "<h2>Dynamic thermal characteristics</h2>\n";
  out += fmt::format(
      "<p>Building situation: R<sub>s1</sub> = {} (side 1), R<sub>s2</sub> = {} (side 2), from environment to "
      "environment, per m² of surface.</p>\n",
      rs_text(report.surfaces.side1_m2K_per_W), rs_text(report.surfaces.side2_m2K_per_W));
  // The periods are shown in hours only here, whereas the folder's page lists seconds as well.
  out += characteristics_tables(report.characteristics, false);

  out += "<h2>Surface resistances and conventions</h2>\n";
  // This choice concerns only the matrix files. The characteristics above use the building
  // situation either way, which is why the first text points back to them.
  if (report.surface_to_surface) {
    out +=
        "<p>The matrix files hold the section from surface to surface, without surface resistances (the grid is "
        "solved with imposed face temperatures); answers.txt answers heatcap an R<sub>s</sub> of 0. The table "
        "above states them for the building situation.</p>\n";
  } else {
    out += fmt::format(
        "<p>The matrix files hold the section from environment to environment, with R<sub>s1</sub> = {} and "
        "R<sub>s2</sub> = {} included, the heat flows counted out of the section into the environments, for the "
        "whole section in W/K{}.</p>\n",
        rs_text(report.surfaces.side1_m2K_per_W), rs_text(report.surfaces.side2_m2K_per_W),
        report.solid ? "" : " per m of its length");
  }
  // A declared period of 0 hours is not a length but selects the mode for all periods.
  out += fmt::format("<p>answers.txt selects {}.</p>\n", report.declared_hours == 0
                                                             ? std::string("heatcap's all-periods mode")
                                                             : "the period of " + g(report.declared_hours, 6) + " h");
  out += conventions(
      "the effective areal heat capacity, the mean of both sides' capacities from surface to surface "
      "without surface resistances: the κ that heatcap declares.");

  out += accuracy_part(report.accuracy);
  out += command_part(report.command);
  return out + std::string(kPageEnd);
}

// Assembles the page of a matrix folder. It tells apart the resistances that the matrices already
// include, which are taken out, and those of the building situation, which the characteristics are
// stated for.
std::string folder_report(const FolderReport& report) {
  std::string out = page_start(report.title);
  out += fmt::format("<h1 id=\"title\">{}</h1>\n<p class=\"subtitle\">Matrix folder {}, evaluated by heatcap-dyn</p>\n",
                     html(report.title), html(report.folder));

  out += "<h2>Building situation and the matrices</h2>\n<ul id=\"situation\">\n";
  out += fmt::format("<li>Folder: {}</li>\n", html(report.folder));
  // Only 3 brings in the length and the surface area; other values are described as a plane
  // section per metre.
  if (report.dimension == 3) {
    out += fmt::format("<li>Three-dimensional calculation: section {} m wide and {} m long, {} m² of surface.</li>\n",
                       g(report.width_m, 6), g(report.length_m, 6), g(report.width_m * report.length_m, 6));
  } else {
    out += fmt::format("<li>Two-dimensional calculation: section {} m wide, per m of its length.</li>\n",
                       g(report.width_m, 6));
  }
  // Both sides have to be 0 for the surface-to-surface wording. If only one is, the other text is
  // used and that side is listed as "0 m²K/W".
  if (report.included.side1_m2K_per_W == 0 && report.included.side2_m2K_per_W == 0) {
    out += "<li>The matrices hold the component from surface to surface (no surface resistances included).</li>\n";
  } else {
    out +=
        fmt::format("<li>Included in the matrices and taken out: R<sub>s</sub> {} on side 1 and {} on side 2.</li>\n",
                    rs_text(report.included.side1_m2K_per_W), rs_text(report.included.side2_m2K_per_W));
  }
  out += fmt::format(
      "<li>Building situation: R<sub>s1</sub> = {} (side 1), R<sub>s2</sub> = {} (side 2), from environment to "
      "environment, per m² of surface.</li>\n</ul>\n",
      rs_text(report.building.side1_m2K_per_W), rs_text(report.building.side2_m2K_per_W));
  // Warnings are placed ahead of the tables so that they are read before the values they concern.
  for (const std::string& warning : report.characteristics.warnings) {
    out += "<p class=\"warning\"><strong>Warning:</strong> " + html(warning) + "</p>\n";
  }

  out += "<h2>Dynamic thermal characteristics</h2>\n";
  out += characteristics_tables(report.characteristics, true);

  out += "<h2>Chart</h2>\n<figure id=\"chart\">\n" + inline_svg(report.chart_svg) +
         "\n<figcaption>Side 1 solid with filled circles, side 2 dashed with open squares, the flow through dotted "
         "with triangles, κ eff dash-dotted with diamonds.</figcaption>\n</figure>\n";

  out += "<h2>Conventions</h2>\n";
  out += conventions(
      "the mean of both sides' capacities from surface to surface, without surface resistances: the κ that heatcap "
      "declares.");
  out += command_part(report.command);
  return out + std::string(kPageEnd);
}

}  // namespace heatcap::html_report
