// Calls by name and the node each becomes: the one-argument fast path, the one- and
// two-argument families, IF, TRY_CAST, COUNT_IF, the registry's argument shapes and the
// BigQuery forms. Every row that parses is also written back in its dialect and read again.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser::testing {
namespace {

TEST(TypedFunction, OneArgumentFastPath) {
  static constexpr ParseCase cases[] = {
      {G, "LOWER(x)", "lower(x)"},
      {G, "LCASE(x)", "lower(x)"},
      {G, "ucase(x || y)", "upper(concat(x, y))"},
      {G, "SQRT(a + 1)", "sqrt(add(a, 1))"},
      {G, "DAY_OF_WEEK(d)", "day_of_week(d)"},
      {G, "MAP_FROM_ENTRIES(m)", "map_from_entries(m)"},
      {G, "TIME_TO_TIME_STR(t)", "cast(t, to=data_type(text))"},
      {G, "LOWER(x, y)", "Parse error at line 1, column 9: Expected RParen, got Comma (',') near [LOWER(x, y)]"},
  };
  expect_cases(cases);
}

TEST(TypedFunction, OneArgumentFamilyAndItsTwoArgumentForms) {
  static constexpr ParseCase cases[] = {
      {G, "LEN(s)", "length(s)"},
      {G, "CHARACTER_LENGTH(s)", "length(s)"},
      {G, "length(s, 'UTF8')", "function([s, 'UTF8'], name=LENGTH)"},
      {G, "len(s, 'UTF8')", "function([s, 'UTF8'], name=LEN)"},
      {G, "TOTYPENAME(a)", "typeof(a)"},
      {G, "typeof(a, b, c)", "function([a, b, c], name=typeof)"},
      {G, "ARRAY_SIZE(a)", "array_size(a)"},
      {G, "Array_Size(a, 1)", "function([a, 1], name=Array_Size)"},
      {G, "ATAN(y)", "atan(y)"},
      {G, "ATAN(y, x)", "atan2(y, x, original_name=ATAN)"},
      {G, "ATAN2(y, x)", "atan2(y, x)"},
      {G, "LENGTH(s, 1, 2)", "Parse error at line 1, column 13: Expected RParen, got Comma (',') near [s, 1, 2)]"},
  };
  expect_cases(cases);
}

TEST(TypedFunction, TwoArgumentFamily) {
  static constexpr ParseCase cases[] = {
      {G, "STARTSWITH(a, 'x')", "starts_with(a, 'x')"},
      {G, "ENDS_WITH(a, 'x')", "ends_with(a, 'x')"},
      {G, "MOD(a, 2)", "mod_func(a, 2)"},
      {G, "POW(a, 2)", "power(a, 2)"},
      {G, "ARRAY_CONTAINS(arr, 1)", "array_contains(arr, 1)"},
      {G, "ELEMENT_AT(m, 'k')", "element_at(m, 'k')"},
      {G, "MONTHS_BETWEEN(a, b)", "months_between(a, b)"},
      // Spark's rounding flag makes a plain call of three arguments.
      {G, "MONTHS_BETWEEN(a, b, FALSE)", "function([a, b, FALSE], name=MONTHS_BETWEEN)"},
      {G, "POW(a)", "Parse error at line 1, column 7: Expected Comma, got RParen (')') near [POW(a)]"},
      {G, "MOD(a, 2, 3)", "Parse error at line 1, column 10: Expected RParen, got Comma (',') near [a, 2, 3)]"},
      // ClickHouse's own name of another count is the plain call other dialects read it as.
      {CH, "MODULO(a)", "function([a], name=MODULO)"},
      {CH, "MODULO(a, 2, 3)", "function([a, 2, 3], name=MODULO)"},
      {CH, "MODULO()", "function(name=MODULO)"},
      // MySQL's LENGTH is a plain call, but of no argument the same error as elsewhere.
      {MY, "LENGTH()", "Parse error at line 1, column 9: Unexpected token: RParen"},
  };
  expect_cases(cases);
}

TEST(TypedFunction, IfAndTryCast) {
  static constexpr ParseCase cases[] = {
      {G, "IIF(c, 1, 2)", "if_func(condition=c, false_value=2, original_name=IIF, true_value=1)"},
      {SF, "iff(c, 1, 2)", "if_func(condition=c, false_value=2, original_name=IFF, true_value=1)"},
      // Trino's IF takes two arguments as well; Snowflake's IFF needs three.
      {TR, "if(c, 1)", "if_func(condition=c, original_name=IF, true_value=1)"},
      {G, "IIF(c)", "Parse error at line 1, column 7: IF function requires 2 or 3 arguments"},
      {G, "IIF(c, 1, 2, 3) + 1", "Parse error at line 1, column 18: IF function requires 2 or 3 arguments"},
      {G, "TRYCAST(x AS INT)", "try_cast(x, to={data_type=int})"},
      {G, "TRYCAST(x, INT)", "Parse error at line 1, column 11: Expected As, got Comma (',') near [TRYCAST(x, INT)]"},
  };
  expect_cases(cases);
}

TEST(TypedFunction, CountIf) {
  static constexpr ParseCase cases[] = {
      {G, "COUNT_IF(DISTINCT c) FILTER (WHERE d)", "count_if(c, distinct=true, filter=d, name=COUNT_IF)"},
      {G, "count_if(c > 1)", "count_if(gt(c, 1), name=count_if)"},
      {CH, "COUNT_IF(x AS y, c)", "combined_agg_func(countIf, [alias(x, alias=y), c])"},
      {CH, "countIf(DISTINCT x, c, d + 1)", "combined_agg_func(countIf, [x, c, add(d, 1)])"},
      {CH, "countIf(x AS y)", "count_if(alias(x, alias=y), name=countIf)"},
      {G, "COUNT_IF(x, c)", "Parse error at line 1, column 12: Expected RParen, got Comma (',') near [COUNT_IF(x, c)]"},
  };
  expect_cases(cases);
  // The alias keeps its spelling in the node; the writer spells it COUNT_IF.
  EXPECT_EQ(parse_text("COUNTIF(c)"), "count_if(c, name=COUNTIF)");
}

TEST(TypedFunction, FamilyRoutingLeavesOtherNamesAlone) {
  static constexpr ParseCase cases[] = {
      {G, "SUM(x)", "sum(x, name=SUM)"},
      {G, "MAP(k, v)", "function([k, v], name=MAP)"},
      // TRANSLATE outside Teradata is declined by the families and read by its argument shape.
      {G, "TRANSLATE(a, 'x', 'y')", "function([a, 'x', 'y'], name=TRANSLATE)"},
      {G, "my_udf(1)", "function([1], name=my_udf)"},
      {G, "ROUND(x, 2)", "function([x, 2], name=ROUND)"},
  };
  expect_cases(cases);
}

TEST(TypedFunction, RegistryArgumentShapes) {
  static constexpr ParseCase cases[] = {
      {G, "TO_DATE(x, 'yyyy')", "function([x, 'yyyy'], name=TO_DATE)"},
      {G, "GREATEST()", "function(name=GREATEST)"},
      {G, "GREATEST(a, b)", "function([a, b], name=GREATEST)"},
      {G, "CURRENT_ACCOUNT()", "function(name=CURRENT_ACCOUNT)"},
      {G, "CURRENT_ACCOUNT(1)", "Parse error at line 1, column 18: Expected RParen, got Number ('1') near [CURRENT_ACCOUNT(1)]"},
      {G, "CHECK_JSON(j)", "function([j], name=CHECK_JSON)"},
      {G, "CHECK_JSON(j) FILTER (WHERE y)", "aggregate_function([j], filter=y, name=CHECK_JSON)"},
      {G, "BOOLAND_AGG(x)", "aggregate_function([x], name=BOOLAND_AGG)"},
      {G, "BOOLAND(x, y)", "function([x, y], name=BOOLAND)"},
      {G, "BOOLAND(x) FILTER (WHERE y)", "aggregate_function([x], filter=y, name=BOOLAND)"},
      {G, "HASH_AGG(x)", "aggregate_function([x], name=HASH_AGG)"},
      {G, "HASH(x)", "function([x], name=HASH)"},
      {G, "HLL(*)", "aggregate_function([star()], name=HLL)"},
      {G, "HLL(DISTINCT x)", "aggregate_function([x], distinct=true, name=HLL)"},
      {G, "PERCENTILE(ALL x, 0.5)", "aggregate_function([x, 0.5], name=PERCENTILE)"},
      {G, "PERCENTILE(DISTINCT x, 0.5)", "aggregate_function([x, 0.5], distinct=true, name=PERCENTILE)"},
      {G, "CORR(a, b)", "aggregate_function([a, b], name=CORR)"},
      {G, "SKEW(x)", "aggregate_function([x], name=SKEW)"},
      {G, "SKEW(x, y)", "Parse error at line 1, column 8: Expected RParen, got Comma (',') near [SKEW(x, y)]"},
  };
  expect_cases(cases);
}

TEST(TypedFunction, BigQueryForms) {
  static constexpr ParseCase cases[] = {
      {BQ, "ROUND(x)", "round(x)"},
      {BQ, "ROUND(x, 2)", "round(x, decimals=2)"},
      {BQ, "ROUND(x, 2, 3)", "function([x, 2, 3], name=ROUND)"},
      {BQ, "SAFE_DIVIDE(a, b)", "safe_divide(a, b)"},
      {BQ, "SAFE_DIVIDE(a)", "function([a], name=SAFE_DIVIDE)"},
  };
  expect_cases(cases);
  // A quoted name skips the typed form; the writer drops the quotes, so no round trip here.
  EXPECT_EQ(parse_text("`ROUND`(x)", BQ), "function([x], name=ROUND, quoted=true)");
}

}  // namespace
}  // namespace trelvane::parser::testing
