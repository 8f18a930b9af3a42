#pragma once

// Junction descriptions read and solved for the tests, failing the test
// when either step fails.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/result.h"
#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"

namespace heatcap::section::testing {

/// A junction description read from its text.
inline JunctionDescription junction(const std::string& text) {
  const Result<JunctionDescription> read = read_junction_description(text);
  EXPECT_TRUE(read.ok()) << located("junction", read.problem());
  return read.ok() ? read.value() : JunctionDescription{};
}

/// A junction planned and solved with the settings.
inline JunctionResults solved(const JunctionDescription& d, const JunctionSettings& settings) {
  const JunctionPlan plan = plan_junction(d, settings);
  EXPECT_FALSE(plan.check.error) << plan.check.error->message;
  Result<JunctionResults> results = calculate_junction(d, settings, plan);
  EXPECT_TRUE(results.ok()) << results.problem().message;
  return results.ok() ? std::move(results).value() : JunctionResults{};
}

}  // namespace heatcap::section::testing
