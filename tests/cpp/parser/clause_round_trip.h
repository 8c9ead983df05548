// Parse, generate in the same dialect, parse again: the two trees must be equal.
#pragma once

#include <gtest/gtest.h>

#include "dialects/dialect.h"
#include "generator/generate_entries.h"
#include "parse_cases.h"

namespace trelvane::parser::testing {

inline void expect_same_dialect_round_trip(DialectType dialect, std::string_view sql) {
  auto first = parse_one_statement(sql, dialect);
  ASSERT_TRUE(first) << sql << ": " << first.error().display();
  auto text = generate_with_dialect(builtin_dialect(dialect), **first);
  ASSERT_TRUE(text) << sql << ": " << text.error().display();
  auto second = parse_one_statement(*text, dialect);
  ASSERT_TRUE(second) << sql << " -> " << *text << ": " << second.error().display();
  EXPECT_EQ(tree_text(**second), tree_text(**first)) << sql << " -> " << *text;
}

// Every case that parses must survive the round trip.
inline void expect_round_trips(std::span<const ParseCase> cases) {
  for (const ParseCase& c : cases)
    if (!c.expected.starts_with("Parse error")) expect_same_dialect_round_trip(c.dialect, c.sql);
}

}  // namespace trelvane::parser::testing
