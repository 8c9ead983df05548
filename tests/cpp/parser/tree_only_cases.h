// Case rows whose SQL the generator writes in another, equivalent shape (an explicit AS, CAST
// for ::, a left-nested sum, a type's canonical name): only their trees are checked.
#pragma once

#include "parse_cases.h"

namespace trelvane::parser::testing {

inline void expect_trees(std::span<const ParseCase> cases) {
  for (const ParseCase& c : cases) EXPECT_EQ(parse_text(c.sql, c.dialect), c.expected) << c;
}

}  // namespace trelvane::parser::testing
