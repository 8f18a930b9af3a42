/*
 * Converts between admittances per m² and the conductances of a whole section, scaling by the area
 * and turning the sign one way and back.
 */
#include "formats/section_conductances.h"

namespace heatcap {
namespace {

Complex conductance(dynamic::Complexd admittance, double area_m2) {
  const dynamic::Complexd l = -admittance * area_m2;
  return {l.real(), l.imag()};
}

dynamic::Complexd admittance_of(const Complex& conductance, double area_m2) {
  return -dynamic::Complexd(conductance.re.value(), conductance.im.value()) / area_m2;
}

}  // namespace

CondMatrix section_conductances(const dynamic::AdmittanceMatrix& y, double area_m2) {
  // One value serves both off-diagonal elements, so they are exactly equal.
  const Complex off_diagonal = conductance(y.y12, area_m2);
  return {conductance(y.y11, area_m2), off_diagonal, off_diagonal, conductance(y.y22, area_m2)};
}

// The area must not be 0, since each element is divided by it. Off-diagonal elements of −2 and −4
// W/K on 1 m² give the mean 3.
dynamic::AdmittanceMatrix admittance_per_area(const CondMatrix& conductances, double area_m2) {
  return {admittance_of(conductances.l11, area_m2),
          (admittance_of(conductances.l12, area_m2) + admittance_of(conductances.l21, area_m2)) / 2.0,
          admittance_of(conductances.l22, area_m2)};
}

}  // namespace heatcap
