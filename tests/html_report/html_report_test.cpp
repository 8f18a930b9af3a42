/*
 * Tests the HTML pages for a single section and for a folder of results, together with the helpers
 * that supply their title, command line and surface temperatures. Small builders make a complete
 * input, a test changes the part it is about, and the page is rendered to one string. Checks then
 * look for exact fragments, mostly within an excerpt cut out by an element's id, so changes to
 * markup, number formats or wording show up here.
 */
#include "html_report/html_report.h"

#include <gtest/gtest.h>

#include <string>

namespace heatcap::html_report {
namespace {

// Counts without overlap, since each search resumes behind the last hit. `word` must not be empty:
// the search would then stay at the same place for good.
std::size_t count(const std::string& text, const std::string& word) {
  std::size_t found = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++found;
  return found;
}

/// The text of the element that begins at `start` (an opening tag) up to `end`.
std::string between(const std::string& text, const std::string& start, const std::string& end) {
  // A missing start gives an empty string, so a check that some text is present fails as it
  // should. A check that text is absent would pass on it, and needs a companion that finds
  // something in the same excerpt. The end marker is not part of the result; without one the
  // excerpt runs to the end of the page.
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = text.find(end, from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// A comment behind a statement does not count, nor does one with nothing but blanks after its #.
// Hash signs, surrounding blanks, the CR and a trailing comma are stripped. Without a usable
// comment the second argument, the file's name, becomes the title.
TEST(ReportDescriptionTitle, TheFirstLineThatHoldsOnlyAComment) {
  EXPECT_EQ("A plastered wall",
            description_title("width 0.2 # m\n\n  ##  A plastered wall  \r\n# second\n", "w.section"));
  EXPECT_EQ("w.section", description_title("width 0.2 # m\n#\n# \t\nlayer a 0.1\n", "w.section"));
  EXPECT_EQ("w.section", description_title("", "w.section"));
  EXPECT_EQ("A roof construction", description_title("# A roof construction,\n# steady state.\n", "r.section"));
}

TEST(ReportCommandLine, QuotesWhatTheShellWouldSplitOrExpand) {
  const char* argv[] = {"heatcap-section", "my wall.section", "--out", "it's", "--periods", "0,3600", "$HOME", ""};
  // Inside single quotes a quote can't be escaped, so it's is closed, given an escaped quote and
  // opened again. The empty argument needs '' to survive as an argument at all, while 0,3600 stays
  // bare.
  EXPECT_EQ("heatcap-section 'my wall.section' --out 'it'\\''s' --periods 0,3600 '$HOME' ''", command_line(8, argv));
}

// A plane temperature field of 4 × 3 nodes, stored row by row from side 1 to side 2 with x
// fastest. The middle row belongs to neither face.
svg::SectionPictureInput field() {
  svg::SectionPictureInput input;
  input.title = "t";
  input.outline_x_m = {0, 0.3};
  input.outline_y_m = {0, 0.1};
  input.outline_material = {0};
  input.materials = {{"m", 1}};
  input.grid_x_m = {0, 0.1, 0.2, 0.3};
  input.grid_y_m = {0, 0.05, 0.1};
  input.node_C = {18.5, 17.25, 18.75, 19, 10, 9, 10, 11, 1.5, 2.25, 0.75, 1};
  input.theta1_C = 20;
  input.theta2_C = 0;
  input.rs1_m2K_per_W = 0.13;
  input.rs2_m2K_per_W = 0.04;
  return input;
}

TEST(ReportSurfaceTemperatures, TheExtremesOfTheFirstAndLastRowOfNodes) {
  const SurfaceTemperatures faces = surface_temperatures(field());
  EXPECT_EQ(17.25, faces.side1.lowest_C);
  EXPECT_EQ(0.1, faces.side1.lowest_at_m);
  EXPECT_EQ(19, faces.side1.highest_C);
  EXPECT_EQ(0.3, faces.side1.highest_at_m);
  EXPECT_EQ(0.75, faces.side2.lowest_C);
  EXPECT_EQ(0.2, faces.side2.lowest_at_m);
  EXPECT_EQ(2.25, faces.side2.highest_C);
  EXPECT_EQ(0.1, faces.side2.highest_at_m);
}

TEST(ReportSurfaceTemperatures, ASectionWithALengthHasItsExtremesOverTheWholeFaceWithXAndZ) {
  // 3 × 2 × 2 nodes, numbered x fastest, then y, then z: each face's
  // extremes at a different x and z, so that a mixed-up order shows.
  svg::SlicePictureInput field;
  // A node's index is x + 3 · (y + 2 · z). The 16.5 at index 6 is thus x 0, y 0, z 0.5, the lowest
  // of side 1.
  field.lines_m = {std::vector<double>{0, 0.1, 0.3}, std::vector<double>{0, 0.2}, std::vector<double>{0, 0.5}};
  field.node_C = {18,   17, 19.5,  // z 0, side 1
                  2,    1,  3,     // z 0, side 2
                  16.5, 18, 19,    // z 0.5, side 1
                  0.5,  2,  4};    // z 0.5, side 2
  const SurfaceTemperatures faces = surface_temperatures(field);
  EXPECT_EQ(16.5, faces.side1.lowest_C);
  EXPECT_EQ(0, faces.side1.lowest_at_m);
  EXPECT_EQ(0.5, faces.side1.lowest_at_z_m);
  EXPECT_EQ(19.5, faces.side1.highest_C);
  EXPECT_EQ(0.3, faces.side1.highest_at_m);
  EXPECT_EQ(0, faces.side1.highest_at_z_m);
  EXPECT_EQ(0.5, faces.side2.lowest_C);
  EXPECT_EQ(0.5, faces.side2.lowest_at_z_m);
  EXPECT_EQ(4, faces.side2.highest_C);
  EXPECT_EQ(0.3, faces.side2.highest_at_m);
  EXPECT_EQ(0.5, faces.side2.highest_at_z_m);
}

// The two periods differ in length only, 1 h and 24 h, so a row can be told by its first column.
// The capacities are in J/(m²K) and appear on the page divided by 1000.
characteristics::SetCharacteristics two_periods() {
  characteristics::SetCharacteristics set;
  set.u_W_per_m2K = 0.5;
  for (const double period_s : {3600.0, 86400.0}) {
    dynamic::DynamicCharacteristics c;
    c.period_s = period_s;
    c.decrement_factor = 0.25;
    c.kappa1 = 12000;
    c.kappa2 = 13000;
    c.effective_kappa = 61234.5;
    set.periods.push_back(c);
  }
  return set;
}

// A complete plane section. Title, description and command hold characters that HTML must escape,
// and the picture starts with an XML declaration that must not reach the page.
SectionReport section_run() {
  SectionReport report;
  report.title = "A <wall> & more";
  report.description_file = "wall.section";
  report.description_text = "# A <wall> & more\nwidth 0.3\n";
  report.solved_lines = {"wall.section: a section", "surface resistances"};
  report.picture = field();
  report.picture_svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"picture\"></svg>";
  report.characteristics = two_periods();
  report.surfaces = {0.13, 0.04};
  report.command = "heatcap-section wall.section --report 'r 1.html'";
  return report;
}

TEST(SectionReport, OnePageWithTheTextsEscapedAndThePictureInline) {
  const std::string page = section_report(section_run());
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(std::string::npos, page.find("<title>A &lt;wall&gt; &amp; more</title>"));
  EXPECT_NE(std::string::npos, page.find("<pre id=\"description\"># A &lt;wall&gt; &amp; more\nwidth 0.3\n</pre>"));
  EXPECT_NE(std::string::npos,
            page.find("<pre id=\"command\">heatcap-section wall.section --report &apos;r 1.html&apos;"))
      << between(page, "<pre id=\"command\"", "</pre>");
  EXPECT_EQ(0U, count(page, "<?xml"));
  EXPECT_EQ(1U, count(page, "<svg id=\"picture\">"));
  EXPECT_NE(std::string::npos, page.find("@page { size: A4;"));
  // Each of these would make the page load or run something from elsewhere; it has to stand on its
  // own as one file.
  for (const char* outside : {"<script", "<link", "src=", "@import", "url(http"}) {
    EXPECT_EQ(0U, count(page, outside)) << outside;
  }
}

TEST(SectionReport, TablesOfEveryPeriodAndTheLowestSurfaceTemperatures) {
  const std::string page = section_report(section_run());
  const std::string capacities = between(page, "<table id=\"capacities\">", "</table>");
  EXPECT_EQ(2U, count(capacities, "<tr><td>"));
  // Values have seven significant digits: 12000 J/(m²K) shows as 12.00000 and 61234.5 as 61.23450.
  // The first column is the period in hours.
  EXPECT_NE(std::string::npos, capacities.find("<tr><td>24</td><td>0.2500000</td><td>12.00000</td><td>13.00000</td>"
                                               "<td>61.23450</td></tr>"));
  EXPECT_NE(std::string::npos, capacities.find("κ eff"));
  EXPECT_EQ(2U, count(between(page, "<table id=\"admittances\">", "</table>"), "<tr><td>"));
  EXPECT_NE(std::string::npos, page.find("U = 0.5000000 W/(m²K)"));
  const std::string faces = between(page, "<table id=\"surface-temperatures\">", "</table>");
  // Side 1's lowest, 17.25 °C at 0.1 m, and its temperature factor (17.25 − 0)/(20 − 0).
  EXPECT_NE(std::string::npos, faces.find("<td>17.25 (x 0.1 m)</td><td>19.00 (x 0.3 m)</td><td>0.863</td>")) << faces;
  // The factor is 0.75 / 20 = 0.0375. The nearest double lies just below that tie, so three
  // decimals give 0.037 and not 0.038.
  EXPECT_NE(std::string::npos, faces.find("<td>0.75 (x 0.2 m)</td><td>2.25 (x 0.1 m)</td><td>0.037</td>")) << faces;
  EXPECT_NE(std::string::npos, faces.find("<td>0.13</td>"));
  EXPECT_NE(std::string::npos, faces.find("<td>0.04</td>"));
}

TEST(SectionReport, TheAccuracyFollowsHowTheMatricesWereMade) {
  SectionReport report = section_run();
  report.accuracy.exact = true;
  EXPECT_NE(std::string::npos, between(section_report(report), "<div id=\"accuracy\">", "</div>").find("Exact"));

  // Resetting clears `exact`, so the statements about the grid come into play. From here on the
  // changes add up: each step keeps the cell counts set now.
  report.accuracy = {};
  report.accuracy.cells_x = 40;
  report.accuracy.cells_y = 30;
  std::string accuracy = between(section_report(report), "<div id=\"accuracy\">", "</div>");
  EXPECT_NE(std::string::npos, accuracy.find("40 × 30 cells"));
  EXPECT_NE(std::string::npos, accuracy.find("within 5·10⁻⁴"));

  report.accuracy.cells = Accuracy::Cells::given;
  accuracy = between(section_report(report), "<div id=\"accuracy\">", "</div>");
  // With a cell size given by the user the promise of the default rule must vanish. The next check
  // finds other text in the same excerpt, which proves that the excerpt isn't empty.
  EXPECT_EQ(std::string::npos, accuracy.find("within 5·10⁻⁴"));
  EXPECT_NE(std::string::npos, accuracy.find("not estimated"));

  report.accuracy.cells = Accuracy::Cells::rule_limited_by_budget;
  accuracy = between(section_report(report), "<div id=\"accuracy\">", "</div>");
  EXPECT_NE(std::string::npos, accuracy.find("does not hold"));

  // Halving the cells in both directions turns 1200 into 4 · 1200 = 4800. Periods and differences
  // pair up by position, and a period of 0 is shown as "steady". The verdict contains markup
  // characters to show that it is escaped too.
  report.accuracy.convergence = ConvergenceCheck{1200,
                                                 4800,
                                                 {0, 3600, 86400},
                                                 {2.4e-10, 3.48e-4, 2.75e-6},
                                                 5.4e-11,
                                                 1.7e-10,
                                                 "Every <matrix> element within 0.1 %"};
  accuracy = between(section_report(report), "<div id=\"accuracy\">", "</div>");
  EXPECT_NE(std::string::npos, accuracy.find("<tr><td>steady</td><td>2.40e-10</td></tr>"));
  EXPECT_NE(std::string::npos, accuracy.find("<tr><td>1</td><td>3.48e-04</td></tr>"));
  EXPECT_NE(std::string::npos, accuracy.find("<tr><td>24</td><td>2.75e-06</td></tr>"));
  EXPECT_NE(std::string::npos, accuracy.find("5.4e-11 on the grid, 1.7e-10 on the halved one"));
  EXPECT_NE(std::string::npos, accuracy.find("<p id=\"verdict\">Every &lt;matrix&gt; element within 0.1 %</p>"));
}

TEST(SectionReport, ASectionWithALengthStatesItsFactsAndItsFacesWithXAndZ) {
  SectionReport report = section_run();
  // Emptying the plane picture leaves no plane nodes behind, so the surface temperatures on the
  // page can only come from the slices of the solid.
  report.picture = {};
  report.picture.theta1_C = 20;
  report.picture.theta2_C = 0;
  report.picture.rs1_m2K_per_W = 0.13;
  report.picture.rs2_m2K_per_W = 0.04;
  report.picture.heat_flow_W_per_m = 0.2633;
  SolidSection& solid = report.solid.emplace();
  solid.width_m = 0.075;
  solid.thickness_m = 0.2;
  solid.length_m = 0.125;
  solid.slices.lines_m = {std::vector<double>{0, 0.075}, std::vector<double>{0, 0.2}, std::vector<double>{0, 0.125}};
  // Eight nodes, x fastest, then y, then z. Side 1 holds 18 and 17.5 at z 0, and 16 and 19 at z
  // 0.125, so both its extremes lie at the far end; the lowest gives the factor 16 / 20 = 0.800.
  solid.slices.node_C = {18, 17.5, 2, 1, 16, 19, 0.5, 3};
  report.accuracy.cells_x = 40;
  report.accuracy.cells_y = 30;
  report.accuracy.cells_z = 20;
  const std::string page = section_report(report);
  const std::string facts = between(page, "<ul id=\"three-dimensional\">", "</ul>");
  // The face is width times length, 0.075 · 0.125 = 0.009375 m²; the thickness plays no part.
  EXPECT_NE(std::string::npos,
            facts.find("0.075 m wide (x), 0.2 m thick (y) and 0.125 m long (z); its face, 0.009375 m², is the area"))
      << facts;
  EXPECT_NE(std::string::npos, facts.find("<li>Grid: 40 × 30 × 20 cells along x, y and z.</li>")) << facts;
  EXPECT_NE(std::string::npos, facts.find("not per m of length")) << facts;
  const std::string faces = between(page, "<table id=\"surface-temperatures\">", "</table>");
  EXPECT_NE(std::string::npos,
            faces.find("<td>16.00 (x 0 m, z 0.125 m)</td><td>19.00 (x 0.075 m, z 0.125 m)</td><td>0.800</td>"))
      << faces;
  EXPECT_NE(std::string::npos, faces.find("<td>0.50 (x 0 m, z 0.125 m)</td><td>3.00 (x 0.075 m, z 0.125 m)</td>"))
      << faces;
  // For a section with a length the same field holds the flow through the whole body, so the page
  // must give it in W and drop the wording per metre, as the last two checks demand.
  EXPECT_NE(std::string::npos, page.find("0.2633 W through the whole section"));
  EXPECT_NE(std::string::npos, page.find("<figcaption>Three orthogonal slices"));
  EXPECT_NE(std::string::npos, between(page, "<div id=\"accuracy\">", "</div>").find("40 × 30 × 20 cells"));
  EXPECT_EQ(std::string::npos, page.find("per m of section length"));
  EXPECT_EQ(std::string::npos, page.find("W/K per m of its length"));
}

TEST(FolderReport, TheSituationTheTablesWithSecondsAndTheChart) {
  FolderReport report;
  report.title = "Dynamic thermal characteristics: wall";
  report.folder = "examples/wall";
  report.width_m = 0.25;
  // Two pairs of resistances that must not be mixed up: those contained in the matrices of the
  // folder, and those of the building the results are meant for.
  report.included = {0.17, 0.17};
  report.building = {0.13, 0.04};
  report.characteristics = two_periods();
  report.characteristics.warnings = {"L12 and L21 differ"};
  report.chart_svg = "<?xml version=\"1.0\"?><svg id=\"chart-picture\"></svg>";
  report.command = "heatcap-dyn examples/wall --width 0.25";
  std::string page = folder_report(report);
  const std::string situation = between(page, "<ul id=\"situation\">", "</ul>");
  EXPECT_NE(std::string::npos, situation.find("0.25 m wide"));
  EXPECT_NE(std::string::npos, situation.find("0.17 m²K/W on side 1 and 0.17 m²K/W on side 2"));
  EXPECT_NE(std::string::npos, situation.find("0.13 m²K/W (side 1)"));
  EXPECT_NE(std::string::npos, situation.find("0.04 m²K/W (side 2)"));
  EXPECT_NE(std::string::npos, page.find("L12 and L21 differ"));
  EXPECT_EQ(1U, count(page, "<svg id=\"chart-picture\">"));
  // Here the period appears in seconds as well as in hours, where the section's table has hours
  // only.
  EXPECT_NE(std::string::npos,
            between(page, "<table id=\"capacities\">", "</table>").find("<tr><td>86400</td><td>24</td>"));

  // Zero on both sides means that the matrices run from surface to surface, and the page says so
  // instead of printing two zeros.
  report.included = {0, 0};
  report.dimension = 3;
  report.length_m = 2;
  page = folder_report(report);
  EXPECT_NE(std::string::npos, page.find("from surface to surface (no surface resistances included)"));
  // With three dimensions the length joins the width, and the area is 0.25 · 2 = 0.5 m².
  EXPECT_NE(std::string::npos, page.find("0.25 m wide and 2 m long, 0.5 m²"));
}

}  // namespace
}  // namespace heatcap::html_report
