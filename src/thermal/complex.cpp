/*
 * Divides complex numbers and takes their modulus through ratios of parts.
 */
#include "thermal/complex.h"

namespace heatcap {

Complex quotient(Complex a, Complex b) {
  if (checked_abs(b.re).value() > checked_abs(b.im).value()) {
    const Checked r = b.im / b.re;
    const Checked s = Checked(1) / (b.re + b.im * r);
    return {(a.re + a.im * r) * s, (a.im - a.re * r) * s};
  }
  // Parts of equal size come here with r = 1 or -1; b = 0 does too and forms 0/0.
  const Checked r = b.re / b.im;
  const Checked s = Checked(1) / (b.im + b.re * r);
  return {(a.re * r + a.im) * s, (a.im * r - a.re) * s};
}

Checked modulus(Complex z) {
  const Checked a = checked_abs(z.re);
  const Checked b = checked_abs(z.im);
  // These returns keep z = 0 from forming 0/0 below.
  if (a.value() == 0) return b;
  if (b.value() == 0) return a;
  if (a.value() > b.value()) {
    const Checked ratio = b / a;
    return a * checked_sqrt(Checked(1) + ratio * ratio);
  }
  // For 3 + 4i: ratio 0.75, root 1.25, modulus 5.
  const Checked ratio = a / b;
  return b * checked_sqrt(Checked(1) + ratio * ratio);
}

}  // namespace heatcap
