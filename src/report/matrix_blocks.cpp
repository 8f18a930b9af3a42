/*
 * Prints the complex conductance matrices of a periodic entry as two rows of two elements, then
 * the surface difference as a single record. Both matrices go through the same row helper, so
 * their columns line up.
 */
#include "report/matrix_blocks.h"

#include "thermal/checked.h"

namespace heatcap {
namespace {

// The layout repeats its group twice and so consumes four numbers: real and imaginary part of the
// left element, then of the right.
void write_row(RecordChannel& report, Complex left, Complex right) {
  write_fmt(report, kMatrixRow, {to_single(left.re), to_single(left.im), to_single(right.re), to_single(right.im)});
}

}  // namespace

void write_uncorrected_matrix(RecordChannel& report, float hours, Complex l11, Complex l12, Complex l22) {
  write_fmt(report, kUncorrectedTitle);
  write_fmt(report, kPeriodHours, {hours});
  write_row(report, l11, l12);
  write_row(report, l12, l22);
}

void write_corrected_matrix(RecordChannel& report, Complex mean_diagonal, Complex l12) {
  write_fmt(report, kCorrectedTitle);
  write_row(report, mean_diagonal, l12);
  write_row(report, l12, mean_diagonal);
}

void write_surface_difference(RecordChannel& report, float percent) {
  write_fmt(report, kSurfaceDifference, {percent});
}

}  // namespace heatcap
