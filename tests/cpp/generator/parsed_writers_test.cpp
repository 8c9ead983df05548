// Writers checked from parsed SQL: the generic aggregate writer and the faults the round trip
// of the parser's case tables showed (comments written twice or lost, dropped column aliases
// and array bounds).
#include <gtest/gtest.h>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"

namespace trelvane {
namespace {

using D = DialectType;

struct Case {
  D source;
  std::string_view sql;
  D target;
  std::string_view expected;  // the output, or the error's display text
};

std::string written(const Case& c) {
  auto tree = parse_one_statement(c.sql, c.source);
  if (!tree) return "does not parse: " + tree.error().display();
  auto text = generate_with_dialect(builtin_dialect(c.target), **tree);
  return text ? *text : text.error().display();
}

void expect_written(std::span<const Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(written(c), c.expected) << dialect_name(c.source) << " -> " << dialect_name(c.target) << ": " << c.sql;
}

TEST(AggregateFunctionWriter, NamesArgumentsAndSuffixes) {
  static constexpr Case cases[] = {
      {D::Generic, "udf(DISTINCT x, y) FILTER (WHERE y > 0)", D::Generic, "UDF(DISTINCT x, y) FILTER(WHERE y > 0)"},
      {D::Generic, "udf(x) IGNORE NULLS", D::Generic, "UDF(x) IGNORE NULLS"},
      // DuckDB takes no null treatment on a plain aggregate.
      {D::Generic, "udf(x) IGNORE NULLS", D::DuckDB, "UDF(x)"},
      {D::Generic, "min_by(a, b)", D::ClickHouse, "argMin(a, b)"},
      {D::Generic, "MAX_BY(a, b)", D::DuckDB, "ARG_MAX(a, b)"},
      {D::Generic, "max_by(a, b)", D::Snowflake, "MAX_BY(a, b)"},
  };
  expect_written(cases);
}

TEST(RoundTripFaults, CommentsAliasesAndBounds) {
  static constexpr Case cases[] = {
      // The parser gives the comment to the column and to the comparison: written once.
      {D::Generic, "a = b /* c */", D::Generic, "a = b /* c */"},
      // After END the comment would belong to whatever follows.
      {D::Generic, "CASE /* c */ WHEN a THEN 1 END", D::Generic, "CASE /* c */ WHEN a THEN 1 END"},
      {D::ClickHouse, "SELECT * FROM (SELECT 1, 2) (a, b)", D::ClickHouse, "SELECT * FROM (SELECT 1, 2) (a, b)"},
      {D::Generic, "CAST(x AS INT[3])", D::Generic, "CAST(x AS INT[3])"},
      {D::Generic, "CAST(x AS INT[])", D::Generic, "CAST(x AS ARRAY<INT>)"},
      {D::Generic, "CAST(x AS INT[3][])", D::Generic, "CAST(x AS ARRAY<INT[3]>)"},
  };
  expect_written(cases);
}

}  // namespace
}  // namespace trelvane
