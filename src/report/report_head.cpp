/*
 * Writes the opening of the result report: the component description, then an echo of the input.
 * The echo is split into several functions so that each part can be written once its answers are
 * known. Values are printed as given, with the period already in hours.
 */
#include "report/report_head.h"

namespace heatcap {
namespace {

constexpr LayoutString kHead = "(5X,'Bauteil ',A60,/)";
constexpr LayoutString kEchoTitle = "(/,5X,'Eingabedaten',/,5X,'============',/)";
// F5.3 leaves one place before the point, so 0.365 fits and 9.999 is the largest value the field
// can show.
constexpr LayoutString kThickness = "(5X,'                   Dicke des Bauteils: ',F5.3,' m')";
constexpr LayoutString kLength = "(5X,'   Laenge des Berechnungsausschnitts: ',F5.3,' m')";
constexpr LayoutString kWidth = "(5X,'   Breite des Berechnungsausschnitts: ',F5.3,' m')";
constexpr LayoutString kDensity = "(5X,' Massendichte der Ersatzkonstruktion: ',F5.0,' kg/cbm')";
constexpr LayoutString kSurfaceResistance = "(5X,'  Uebergangswiderstaende (beidseits): ',F5.3,' qm*K/W')";
constexpr LayoutString kPeriod = "(5X,'                      Periodenlaenge: ',F6.1,' h')";
constexpr LayoutString kAllPeriods = "(5X,'Es sind alle berechneten Periodenlaengen ','abzuarbeiten.')";

}  // namespace

void write_report_head(RecordChannel& report, const Text60& description) {
  write_fmt(report, kHead, {description.view()});
}

void write_input_echo_dimensions(RecordChannel& report, float thickness, float length, float width, float density) {
  write_fmt(report, kEchoTitle);
  write_fmt(report, kThickness, {thickness});
  write_fmt(report, kLength, {length});
  write_fmt(report, kWidth, {width});
  write_fmt(report, kDensity, {density});
}

void write_input_echo_surface_resistance(RecordChannel& report, float rs1) {
  write_fmt(report, kSurfaceResistance, {rs1});
}

// The sign selects the record: 24 prints the period layout and 0 prints the all-periods sentence.
// A negative value or a NaN meets neither condition and leaves the report unchanged.
void write_input_echo_period(RecordChannel& report, float hours) {
  if (hours > 0) {
    write_fmt(report, kPeriod, {hours});
  } else if (hours == 0) {
    write_fmt(report, kAllPeriods);
  }
}

}  // namespace heatcap
