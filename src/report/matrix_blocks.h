#pragma once

#include "text/channel.h"
#include "thermal/complex.h"

namespace heatcap {

/// Result report: the conductance matrices of a periodic entry. Each element
/// is printed as its real part, " +", its imaginary part and ".j".

// The layout strings of the group.
inline constexpr LayoutString kUncorrectedTitle =
    "(/,5X,'Periodisch eingeschwungene Berechnung',/,/,5X,'Zweidimensional berechnete Matrix ',"
    "'flaechenbezogener thermischer Leitwerte',/)";
inline constexpr LayoutString kPeriodHours = "(5X,'Periodenlaenge: ',F6.1,' h',/)";
inline constexpr LayoutString kMatrixRow = "(5X,2(F7.3,' +',F7.3,'.j',5X))";
inline constexpr LayoutString kCorrectedTitle =
    "(/,5X,'Korrigierte Matrix flaechenbezogener thermischer ','Leitwerte',/)";
inline constexpr LayoutString kSurfaceDifference = "(/,5X,'Unterschied zwischen den beiden Oberflaechen: ',F6.2,' %')";

/// The symmetrised matrix before the surface correction, with the selected
/// period in hours; row 2 repeats L12 in its first place.
void write_uncorrected_matrix(RecordChannel& report, float hours, Complex l11, Complex l12, Complex l22);

/// The corrected matrix: both diagonal places show the mean A.
void write_corrected_matrix(RecordChannel& report, Complex mean_diagonal, Complex l12);

/// The difference between the two surfaces, the block's last record.
void write_surface_difference(RecordChannel& report, float percent);

}  // namespace heatcap
