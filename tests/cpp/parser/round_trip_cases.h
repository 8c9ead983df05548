// The round trip over the success rows of a parse case table.
#pragma once

#include <gtest/gtest.h>

#include <span>

#include "parse_cases.h"
#include "round_trip.h"

namespace trelvane::parser::testing {

// Every row whose expectation is a tree must survive generation in its own dialect unchanged.
inline void expect_round_trips(std::span<const ParseCase> cases) {
  for (const ParseCase& c : cases) {
    if (!c.expected.starts_with("Parse error")) {
      EXPECT_EQ(round_trip_problem(c.sql, c.dialect), "") << c;
    }
  }
}

}  // namespace trelvane::parser::testing
