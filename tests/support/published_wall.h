#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "dynamic/characteristics.h"

namespace heatcap::walls {

/// The characteristics of the published external wall of the transfer-matrix
/// standard (plaster, insulation, hollow brick, plaster; inside first; Rsi
/// 0.13, Rse 0.04; one day), each to the digits published.
inline void expect_published_day_values(const dynamic::DynamicCharacteristics& day) {
  auto rounded = [](double value, int decimals) {
    return std::round(value * std::pow(10, decimals)) / std::pow(10, decimals);
  };
  EXPECT_EQ(0.352, rounded(day.decrement_factor, 3));
  EXPECT_EQ(0.088, rounded(std::abs(day.transmittance), 3));
  EXPECT_EQ(9.09, rounded(day.transmittance_delay_s / 3600, 2));
  EXPECT_EQ(1.744, rounded(std::abs(day.admittance1), 3));
  EXPECT_EQ(5.991, rounded(std::abs(day.admittance2), 3));
  EXPECT_EQ(25.09, rounded(day.kappa1 / 1000, 2));
}

}  // namespace heatcap::walls
