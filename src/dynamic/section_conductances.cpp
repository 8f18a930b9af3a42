/*
 * Converts between admittances per m² and conductances of the whole area, L = −A·Y and back, so
 * both directions need the same non-zero area.
 */
#include "dynamic/section_conductances.h"

namespace heatcap::dynamic {
namespace {

// The sign flips: y12 = −2 over 3 m² gives 6.
Complex conductance(Complexd admittance, double area_m2) {
  const Complexd l = -admittance * area_m2;
  return {l.real(), l.imag()};
}

Complexd admittance_of(const Complex& conductance, double area_m2) {
  return -Complexd(conductance.re.value(), conductance.im.value()) / area_m2;
}

}  // namespace

CondMatrix section_conductances(const AdmittanceMatrix& y, double area_m2) {
  const Complex off_diagonal = conductance(y.y12, area_m2);
  return {conductance(y.y11, area_m2), off_diagonal, off_diagonal, conductance(y.y22, area_m2)};
}

// Y holds one off-diagonal element, so l12 and l21 are averaged: 5.9 and 6.1 over 3 m² give −2.
AdmittanceMatrix admittance_per_area(const CondMatrix& conductances, double area_m2) {
  return {admittance_of(conductances.l11, area_m2),
          (admittance_of(conductances.l12, area_m2) + admittance_of(conductances.l21, area_m2)) / 2.0,
          admittance_of(conductances.l22, area_m2)};
}

}  // namespace heatcap::dynamic
