#pragma once

#include "thermal/checked.h"

namespace heatcap {

/// A complex conductance: real and imaginary part as checked doubles.
struct Complex {
  Checked re = 0;
  Checked im = 0;
};

inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
/// A real factor times a complex number multiplies both parts.
inline Complex operator*(Checked factor, Complex z) { return {factor * z.re, factor * z.im}; }
inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }

/// a / b by the scaled form (Smith's method): the larger part of b is the
/// divisor, so that no intermediate overflows needlessly.
Complex quotient(Complex a, Complex b);

/// |z| as the larger part times the root of 1 plus the squared ratio.
Checked modulus(Complex z);

}  // namespace heatcap
