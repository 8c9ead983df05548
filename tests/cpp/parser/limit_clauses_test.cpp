// LIMIT, OFFSET and FETCH in the SELECT body.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

TEST(SelectLimit, ValuesPercentAndOffsets) {
  static constexpr ParseCase cases[] = {
      {G, "SELECT a LIMIT 10", "select([a], limit={10})"},
      {G, "SELECT a LIMIT 5, 10", "select([a], limit={10}, offset={5})"},
      {G, "SELECT a LIMIT 10 PERCENT", "select([a], limit={10, percent=true})"},
      {G, "SELECT a LIMIT 10 %", "select([a], limit={10, percent=true})"},
      {G, "SELECT a LIMIT 10 % 3", "select([a], limit={mod(10, 3)})"},
      {G, "SELECT a OFFSET 2 LIMIT 3", "select([a], limit={3}, offset={2})"},
      {G, "SELECT a LIMIT 3 OFFSET 2 ROWS", "select([a], limit={3}, offset={2, rows=true})"},
      {G, "SELECT a\n-- keep\nLIMIT 1", "select([a], limit={1, comments=[ keep]})"},
      // A bare count before a clause boundary, and one whose comment the clause takes.
      {G, "(SELECT a LIMIT 3) UNION SELECT b", "union(subquery(select([a], limit={3})), select([b]))"},
      {G, "SELECT a LIMIT 4;", "select([a], limit={4})"},
      {G, "SELECT a LIMIT 2 /* c */ OFFSET 1", "select([a], limit={2, comments=[/* c */]}, offset={1})"},
      {G, "SELECT a LIMIT 7 PERCENT OFFSET 2", "select([a], limit={7, percent=true}, offset={2})"},
      {G, "SELECT a LIMIT 10 % 3, 4", "select([a], limit={4}, offset={mod(10, 3)})"},
      // LIMIT offset, count has no PERCENT form: the percent is not dropped but refused.
      {G, "SELECT a LIMIT 5 PERCENT, 10", "Parse error at line 1, column 29: Invalid LIMIT offset/count combination"},
      // The ties LIMIT n WITH TIES keeps are those of FETCH FIRST n ROWS WITH TIES.
      {CH, "SELECT a ORDER BY a LIMIT 5 WITH TIES", "select([a], fetch={count=5, direction=FIRST, rows=true, with_ties=true}, order_by={[{a}]})"},
      {CH, "SELECT a ORDER BY a LIMIT 5 /* c */ WITH TIES OFFSET 2",
       "select([a], fetch={count=annotated(5, trailing_comments=[/* c */]), direction=FIRST, rows=true, with_ties=true}, offset={2}, order_by={[{a}]})"},
      {G, "SELECT a LIMIT 5 WITH TIES FETCH FIRST 1 ROW ONLY", "Parse error at line 1, column 50: LIMIT and FETCH cannot be combined in the same query"},
      // Vertica limits each partition.
      {VE, "SELECT a FROM t LIMIT 2 OVER (PARTITION BY b ORDER BY c)",
       "select([a], from={[table(name=t)]}, limit={2}, vertica={limit_over={order_by=[{c}], partition_by=[b]}})"},
  };
  expect_cases(cases);
}

TEST(SelectLimit, FetchClause) {
  static constexpr ParseCase cases[] = {
      {G, "SELECT a FETCH FIRST ROWS ONLY", "select([a], fetch={direction=FIRST, rows=true})"},
      {G, "SELECT a OFFSET 5 ROWS FETCH NEXT 10 PERCENT ROWS WITH TIES", "select([a], fetch={count=10, direction=NEXT, percent=true, rows=true, with_ties=true}, offset={5, rows=true})"},
      {G, "SELECT a FETCH 5 ROWS ONLY", "select([a], fetch={count=5, direction=FIRST, rows=true})"},
      {G, "SELECT a LIMIT 1 FETCH FIRST 1 ROW ONLY", "Parse error at line 1, column 40: LIMIT and FETCH cannot be combined in the same query"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
