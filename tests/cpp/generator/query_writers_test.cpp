/*
 * Checks the exact SQL text written for the clauses of a query, from row limits and set operations
 * to joins, CTEs, window frames and pivots. The tests build trees by hand and pass them to sql()
 * for one or more dialects, so one tree shows how the targets differ; the last test also parses
 * SQL text. sql() returns an error's text in place of the output, so refused constructs are
 * compared like written ones. Where a test needs a setting other than the dialect's own, it edits
 * a copy of the configuration through config_with.
 */
#include <gtest/gtest.h>

#include "form_tables.h"
#include "parser/core/parse_entry.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// SELECT DISTINCT a FROM t WHERE b = 'x' ORDER BY a LIMIT 10
ExprPtr distinct_limit_query() {
  ast::Select s = select_from({"a"}, "t");
  s.distinct = true;
  s.where_clause = ast::Where{binary(Kind::Eq, column("b"), str("x"))};
  s.order_by = ast::OrderBy{};
  s.order_by->expressions.push_back(ordered(column("a")));
  s.limit = ast::Limit{number("10"), false, {}};
  return node(std::move(s));
}

// SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 5
ExprPtr limit_offset_query() {
  ast::Select s = select_from({"a"}, "t");
  s.order_by = ast::OrderBy{};
  s.order_by->expressions.push_back(ordered(column("a")));
  s.limit = ast::Limit{number("10"), false, {}};
  s.offset = ast::Offset{number("5"), std::nullopt};
  return node(std::move(s));
}

// One target and the text it must give. The tree is not part of the case, because the tests run
// the same tree through each target in the table.
struct Case {
  D dialect;
  std::string expected;
};

// Without an offset T-SQL takes the count as TOP, which stands after DISTINCT and before the
// select list. The count therefore moves from the end of the query to its start.
TEST(RowLimits, LimitBecomesTheTargetsForm) {
  const ExprPtr q = distinct_limit_query();
  const Case cases[] = {
      {D::TSQL, "SELECT DISTINCT TOP 10 a FROM t WHERE b = 'x' ORDER BY a"},
      {D::PostgreSQL, "SELECT DISTINCT a FROM t WHERE b = 'x' ORDER BY a LIMIT 10"},
      {D::Oracle, "SELECT DISTINCT a FROM t WHERE b = 'x' ORDER BY a FETCH FIRST 10 ROWS ONLY"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(*q, c.dialect), c.expected) << dialect_name(c.dialect);
}

// T-SQL does not allow TOP together with OFFSET in one query, so the same limit now becomes FETCH
// NEXT after the offset. Trino and MySQL use the same two clauses in opposite order.
TEST(RowLimits, OffsetAndLimitPerTarget) {
  const ExprPtr q = limit_offset_query();
  const Case cases[] = {
      {D::TSQL, "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
      {D::Oracle, "SELECT a FROM t ORDER BY a OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY"},
      {D::Trino, "SELECT a FROM t ORDER BY a OFFSET 5 LIMIT 10"},
      {D::MySQL, "SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(*q, c.dialect), c.expected) << dialect_name(c.dialect);
}

TEST(RowLimits, ConstantCountsFoldOnlyWithoutOverflow) {
  auto query_with_limit = [](ExprPtr count) {
    ast::Select s = select_from({"a"}, "t");
    s.limit = ast::Limit{std::move(count), false, {}};
    return node(std::move(s));
  };
  // MySQL accepts no expression after LIMIT, so 2 * 5 has to be worked out to 10. The generic
  // dialect keeps it as written.
  EXPECT_EQ(sql(*query_with_limit(binary(Kind::Mul, number("2"), number("5"))), D::MySQL), "SELECT a FROM t LIMIT 10");
  EXPECT_EQ(sql(*query_with_limit(binary(Kind::Mul, number("2"), number("5"))), D::Generic), "SELECT a FROM t LIMIT 2 * 5");
  // Overflowing arithmetic is written as it stands, never wrapped.
  EXPECT_EQ(sql(*query_with_limit(binary(Kind::Add, number("9223372036854775807"), number("1"))), D::MySQL),
            "SELECT a FROM t LIMIT 9223372036854775807 + 1");
  // The smallest 64-bit integer divided by -1 would be 9223372036854775808, one more than the
  // largest, so this division overflows although its divisor is not zero. It is left unfolded,
  // like the division by zero below.
  EXPECT_EQ(sql(*query_with_limit(binary(Kind::Div, number("-9223372036854775808"), number("-1"))), D::MySQL),
            "SELECT a FROM t LIMIT -9223372036854775808 / -1");
  EXPECT_EQ(sql(*query_with_limit(binary(Kind::Div, number("7"), number("0"))), D::MySQL), "SELECT a FROM t LIMIT 7 / 0");
}

TEST(RowLimits, TsqlFetchNeedsAnOrderBy) {
  ast::Select s = select_from({"a"}, "t");
  s.fetch = ast::Fetch{"FIRST", number("5"), false, true, false};
  // In T-SQL, OFFSET and FETCH are part of ORDER BY, and FETCH needs an OFFSET before it. A query
  // with neither gets an ordering that sorts nothing and an offset of 0. MySQL has no FETCH, so
  // the count becomes a LIMIT.
  EXPECT_EQ(sql(*node(s), D::TSQL), "SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH FIRST 5 ROWS ONLY");
  EXPECT_EQ(sql(*node(s), D::MySQL), "SELECT a FROM t LIMIT 5");
}

TEST(Select, PrettyLayout) {
  ast::Select s = select_from({"a", "b"}, "t");
  s.where_clause = ast::Where{binary(Kind::Eq, column("x"), number("1"))};
  s.order_by = ast::OrderBy{};
  s.order_by->expressions.push_back(ordered(column("a")));
  // In the pretty layout the select items, the condition and the sort key each go on lines of
  // their own, indented by two spaces, while FROM keeps its table on the same line.
  auto pretty = config_with(D::Generic, [](GeneratorConfig& c) { c.pretty = true; });
  EXPECT_EQ(sql(*node(std::move(s)), pretty), "SELECT\n  a,\n  b\nFROM t\nWHERE\n  x = 1\nORDER BY\n  a");
}

TEST(Select, HanaWithoutFromReadsFromDummy) {
  ast::Select s;
  s.expressions.push_back(number("1"));
  EXPECT_EQ(sql(*node(s), D::HANA), "SELECT 1 FROM SYS.DUMMY");
  // The added FROM SYS.DUMMY does not follow the keyword case setting: SELECT turns to lower case
  // and the added text stays as it is.
  auto lower = config_with(D::HANA, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
  EXPECT_EQ(sql(*node(s), lower), "select 1 FROM SYS.DUMMY");
}

TEST(Select, CommaJoinsBecomeCrossJoinsWhereTheTargetPrefersThem) {
  ast::Select s;
  s.expressions.push_back(column("a"));
  s.from = from(table("a"));
  // A second item in the From list is what a comma join looks like in the tree; no ast::Join is
  // involved.
  s.from->expressions.push_back(table("b"));
  EXPECT_EQ(sql(*node(s), D::BigQuery), "SELECT a FROM a CROSS JOIN b");
  EXPECT_EQ(sql(*node(s), D::PostgreSQL), "SELECT a FROM a, b");
  // The source dialect matters as well as the target: with PostgreSQL as the source, BigQuery
  // output keeps the comma.
  auto from_postgres = config_with(D::BigQuery, [](GeneratorConfig& c) { c.source_dialect = DialectType::PostgreSQL; });
  EXPECT_EQ(sql(*node(s), from_postgres), "SELECT a FROM a, b");
}

TEST(SetOperations, ExceptPerTarget) {
  // Oracle's word for this operation is MINUS, and BigQuery requires DISTINCT to be spelled out,
  // so one node gives three spellings.
  const ExprPtr q = set_op<ast::Except>(Kind::Except, node(select_from({"a"}, "t")), node(select_from({"a"}, "u")));
  const Case cases[] = {
      {D::Oracle, "SELECT a FROM t MINUS SELECT a FROM u"},
      {D::BigQuery, "SELECT a FROM t EXCEPT DISTINCT SELECT a FROM u"},
      {D::PostgreSQL, "SELECT a FROM t EXCEPT SELECT a FROM u"},
  };
  for (const Case& c : cases) EXPECT_EQ(sql(*q, c.dialect), c.expected) << dialect_name(c.dialect);
}

TEST(SetOperations, RowLimitAndOffsetPerTarget) {
  // The offset is always 5. The limit may be a plain count, a Fetch node or null, and null leaves
  // a query with an offset alone.
  auto query = [](ExprPtr limit, bool ordered_by) {
    ast::Union u;
    u.left = node(select_from({"a"}, "t"));
    u.right = node(select_from({"a"}, "u"));
    u.limit = std::move(limit);
    u.offset = number("5");
    if (ordered_by) {
      u.order_by = ast::OrderBy{};
      u.order_by->expressions.push_back(ordered(column("a")));
    }
    return ast::make_node(Kind::Union, std::move(u));
  };
  // with_ties ends the clause in WITH TIES instead of ONLY. PostgreSQL accepts WITH TIES only with
  // an ORDER BY, so the test below passes true for ordered_by along with it.
  auto fetch = [](bool with_ties) {
    return ast::make_node(Kind::Fetch, ast::Fetch{"FIRST", number("10"), false, true, with_ties});
  };
  const std::string ops = "SELECT a FROM t UNION SELECT a FROM u";
  // T-SQL needs an ORDER BY for its OFFSET, but after a set operation it accepts only output
  // columns as keys, not (SELECT NULL). So the union is wrapped as the derived table _l_0 and the
  // ordering goes on the outer query.
  const Case bare[] = {
      {D::Generic, ops + " LIMIT 10 OFFSET 5"},
      {D::Trino, ops + " OFFSET 5 LIMIT 10"},
      {D::Presto, ops + " OFFSET 5 LIMIT 10"},
      {D::Oracle, ops + " OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY"},
      {D::TSQL, "SELECT * FROM (" + ops + ") AS _l_0 ORDER BY (SELECT NULL) OFFSET 5 ROWS FETCH NEXT 10 ROWS ONLY"},
  };
  for (const Case& c : bare) EXPECT_EQ(sql(*query(number("10"), false), c.dialect), c.expected) << dialect_name(c.dialect);
  // A limit given as a Fetch node keeps that form for PostgreSQL, with the offset first. DuckDB
  // gets LIMIT, which puts the count before the offset.
  const Case fetched[] = {
      {D::DuckDB, ops + " LIMIT 10 OFFSET 5"},
      {D::PostgreSQL, ops + " OFFSET 5 ROWS FETCH FIRST 10 ROWS ONLY"},
  };
  for (const Case& c : fetched) EXPECT_EQ(sql(*query(fetch(false), false), c.dialect), c.expected) << dialect_name(c.dialect);
  // WITH TIES keeps OFFSET ... ROWS first everywhere, DuckDB included.
  EXPECT_EQ(sql(*query(fetch(true), true), D::PostgreSQL), ops + " ORDER BY a OFFSET 5 ROWS FETCH FIRST 10 ROWS WITH TIES");
  // A NULL or ALL limit is dropped in the FETCH form; the offset stays.
  EXPECT_EQ(sql(*query(column("ALL"), true), D::Oracle), ops + " ORDER BY a OFFSET 5 ROWS");
  // PostgreSQL has LIMIT ALL in its own grammar, so there the word is kept.
  EXPECT_EQ(sql(*query(column("ALL"), true), D::PostgreSQL), ops + " ORDER BY a LIMIT ALL OFFSET 5");
  // T-SQL: only an offset is wrapped with a stand-in ordering; only an ORDER BY is not wrapped.
  ExprPtr offset_only = query(nullptr, false);
  EXPECT_EQ(sql(*offset_only, D::TSQL), "SELECT * FROM (" + ops + ") AS _l_0 ORDER BY (SELECT NULL) OFFSET 5 ROWS");
  // Takes a copy of the union, so clearing its offset does not touch offset_only. The limit is
  // already null, so only the ORDER BY remains, on a real output column, and no wrapping is
  // needed.
  ast::Union ordered_only = offset_only->as<ast::Union>();
  ordered_only.offset = nullptr;
  ordered_only.order_by = ast::OrderBy{};
  ordered_only.order_by->expressions.push_back(ordered(column("a")));
  EXPECT_EQ(sql(*ast::make_node(Kind::Union, std::move(ordered_only)), D::TSQL), ops + " ORDER BY a");
}

TEST(SetOperations, AllWhereUnsupportedIsReportedByLevel) {
  // The last argument sets ALL. At Snowflake's built-in level the operation is written anyway; at
  // Immediate the same tree gives the error instead of text.
  const ExprPtr q = set_op<ast::Intersect>(Kind::Intersect, node(select_from({"a"}, "t")), node(select_from({"a"}, "u")), true);
  EXPECT_EQ(sql(*q, D::Snowflake), "SELECT a FROM t INTERSECT ALL SELECT a FROM u");
  auto immediate = config_with(D::Snowflake, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Immediate; });
  EXPECT_EQ(sql(*q, immediate), "Generation error: INTERSECT ALL is not supported");
}

TEST(SetOperations, LongUnionChainsAreWrittenInOnePass) {
  ExprPtr chain = node(select_from({"a"}, "t0"));
  // Each step puts the whole chain so far in the left branch, so the tree ends up 19,999 unions
  // deep on the left. A writer that called itself once per level would need a stack that deep.
  for (int i = 1; i < 20000; ++i) chain = set_op(Kind::Union, std::move(chain), node(select_from({"a"}, "t")), true);
  // Replaces the guard's options with default ones, so the built-in limits do not decide the
  // outcome for a tree of this size.
  auto unlimited = config_with(D::Generic, [](GeneratorConfig& c) { c.complexity_guard = ComplexityGuardOptions{}; });
  const std::string text = sql(*chain, unlimited);
  // The innermost left branch reads t0 and the others read t, so the prefix shows that writing
  // starts at the bottom of the chain.
  EXPECT_EQ(text.rfind("SELECT a FROM t0 UNION ALL SELECT a FROM t UNION ALL", 0), 0u);
}

TEST(Ordering, TsqlEmulatesNullPlacement) {
  ast::Select s = select_from({"x"}, "t");
  s.order_by = ast::OrderBy{};
  // The three keys ask for x DESC NULLS FIRST, y NULLS LAST and z NULLS FIRST. T-SQL treats NULL
  // as lowest, so x and y need a CASE key and z already sorts as asked. The flag for x is sorted
  // DESC so that NULL, with 1, comes first.
  s.order_by->expressions.push_back(ordered(column("x"), true, true));
  s.order_by->expressions.push_back(ordered(column("y"), false, false));
  s.order_by->expressions.push_back(ordered(column("z"), false, true));
  // x names the output column x of t, so its emulated key is built on t.x.
  EXPECT_EQ(sql(*node(s), D::TSQL),
            "SELECT x FROM t ORDER BY CASE WHEN t.x IS NULL THEN 1 ELSE 0 END DESC, t.x DESC, "
            "CASE WHEN y IS NULL THEN 1 ELSE 0 END, y, z");
  // PostgreSQL treats NULL as highest, so only z departs from its default and keeps a NULLS
  // clause. Trino puts NULLs last in both directions, so x needs one too.
  EXPECT_EQ(sql(*node(s), D::PostgreSQL), "SELECT x FROM t ORDER BY x DESC, y, z NULLS FIRST");
  EXPECT_EQ(sql(*node(s), D::Trino), "SELECT x FROM t ORDER BY x DESC NULLS FIRST, y, z NULLS FIRST");
}

TEST(Ordering, PositionalKeysCannotBeEmulated) {
  ast::Select s = select_from({"x"}, "t");
  s.order_by = ast::OrderBy{};
  // Position 2 names no output, so it stays a position the CASE key cannot be built on.
  s.order_by->expressions.push_back(ordered(number("2"), false, false));
  auto raise = config_with(D::TSQL, [](GeneratorConfig& c) { c.unsupported_level = UnsupportedLevel::Raise; });
  EXPECT_EQ(sql(*node(s), raise), "Generation error: 'NULLS LAST' translation not supported with positional ordering");
}

TEST(Joins, KindsHintsAndApply) {
  auto join = [](ast::JoinKind kind, std::optional<std::string> hint, bool inner_word) {
    ast::Select s = select_from({"a"}, "a");
    ast::Join j;
    j.this_ = table("b");
    j.kind = kind;
    j.join_hint = std::move(hint);
    j.use_inner_keyword = inner_word;
    // CROSS APPLY takes no ON condition, so the condition is left out for that kind.
    if (kind != ast::JoinKind::CrossApply) j.on = binary(Kind::Eq, column("x"), column("y"));
    s.joins.push_back(std::move(j));
    return node(std::move(s));
  };
  EXPECT_EQ(sql(*join(ast::JoinKind::Inner, "LOOP", true), D::TSQL), "SELECT a FROM a INNER LOOP JOIN b ON x = y");
  // Join hints such as LOOP belong to T-SQL. PostgreSQL loses the hint but keeps the word INNER,
  // which use_inner_keyword asks for on its own.
  EXPECT_EQ(sql(*join(ast::JoinKind::Inner, "LOOP", true), D::PostgreSQL), "SELECT a FROM a INNER JOIN b ON x = y");
  // ClickHouse splits the hint around the join side: GLOBAL goes before LEFT and ANY after it,
  // both in upper case.
  EXPECT_EQ(sql(*join(ast::JoinKind::Left, "global any", false), D::ClickHouse),
            "SELECT a FROM a GLOBAL LEFT ANY JOIN b ON x = y");
  EXPECT_EQ(sql(*join(ast::JoinKind::CrossApply, std::nullopt, false), D::TSQL), "SELECT a FROM a CROSS APPLY b");
  // A table reads nothing before it: a plain join.
  EXPECT_EQ(sql(*join(ast::JoinKind::CrossApply, std::nullopt, false), D::Snowflake), "SELECT a FROM a CROSS JOIN b");
}

TEST(With, RecursiveKeywordAndColumnsPerTarget) {
  ast::Cte cte;
  cte.alias = ident("t");
  cte.this_ = node(select_from({"n"}, "u"));
  cte.columns.push_back(ident("n"));
  cte.alias_first = true;
  ast::Select s = select_from({"n"}, "t");
  s.with = ast::With{};
  s.with->recursive = true;
  s.with->ctes.push_back(std::move(cte));
  const ExprPtr q = node(std::move(s));
  EXPECT_EQ(sql(*q, D::PostgreSQL), "WITH RECURSIVE t(n) AS (SELECT n FROM u) SELECT n FROM t");
  // T-SQL has no RECURSIVE keyword, so the word is dropped and the CTE is otherwise the same.
  EXPECT_EQ(sql(*q, D::TSQL), "WITH t(n) AS (SELECT n FROM u) SELECT n FROM t");
  // BigQuery has no CTE column list, but dropped the names would be lost.
  EXPECT_EQ(sql(*q, D::BigQuery), "WITH RECURSIVE t(n) AS (SELECT n FROM u) SELECT n FROM t");
}

TEST(Windows, FramesAndNamedWindows) {
  ast::WindowFunction w;
  ast::CountFunc count;
  count.star = true;
  w.this_ = ast::make_node(Kind::Count, std::move(count));
  w.over.partition_by.push_back(column("a"));
  ast::WindowFrame frame;
  frame.kind = ast::WindowFrameKind::Rows;
  // Only the start of the frame is set. The generic form writes that short form as it is, while
  // PostgreSQL gets the BETWEEN form with CURRENT ROW as its end, which is what the short form
  // means in SQL.
  frame.start.v = ast::WindowFrameBound::Preceding{number("3")};
  w.over.frame = std::move(frame);
  const ExprPtr call = ast::make_node(Kind::WindowFunction, std::move(w));
  EXPECT_EQ(sql(*call, D::Generic), "COUNT(*) OVER (PARTITION BY a ROWS 3 PRECEDING)");
  EXPECT_EQ(sql(*call, D::PostgreSQL), "COUNT(*) OVER (PARTITION BY a ROWS BETWEEN 3 PRECEDING AND CURRENT ROW)");
  // For Exasol the frame words come out in lower case, while OVER and PARTITION BY stay in upper
  // case.
  EXPECT_EQ(sql(*call, D::Exasol), "COUNT(*) OVER (PARTITION BY a rows 3 preceding)");
}

}  // namespace
}  // namespace trelvane::gen::testing

namespace trelvane::gen::testing {
namespace {

TEST(Clauses, PivotForms) {
  ast::Pivot p;
  p.this_ = table("t");
  ast::AggFunc sum;
  sum.this_ = column("v");
  p.expressions.push_back(ast::make_node(Kind::Sum, std::move(sum)));
  // The FOR part of a pivot is an In node: its left side is the column whose values are spread,
  // and its list holds the values that become columns.
  ast::In in;
  in.this_ = column("k");
  in.expressions.push_back(str("a"));
  p.fields.push_back(ast::make_node(Kind::In, std::move(in)));
  p.alias = ident("p");
  EXPECT_EQ(sql(*ast::make_node(Kind::Pivot, p), DialectType::Snowflake), "t PIVOT(SUM(v) FOR k IN ('a')) AS p");
  ast::Unpivot u;
  u.this_ = table("t");
  // Unpivot names its two new columns instead: v takes the values and k the name of the column
  // each value came from.
  u.value_column = ident("v");
  u.name_column = ident("k");
  u.columns.push_back(column("a"));
  u.include_nulls = true;
  EXPECT_EQ(sql(*ast::make_node(Kind::Unpivot, u), DialectType::Generic), "t UNPIVOT INCLUDE NULLS (v FOR k IN (a))");
}

TEST(Clauses, SysdatePerTarget) {
  const ExprPtr sysdate = ast::make_node(Kind::Pseudocolumn, ast::Pseudocolumn{ast::PseudocolumnKind::Sysdate});
  EXPECT_EQ(sql(*sysdate, DialectType::Oracle), "SYSDATE");
  // MySQL's form has parentheses, while PostgreSQL does not accept them after CURRENT_TIMESTAMP,
  // so the two targets must differ.
  EXPECT_EQ(sql(*sysdate, DialectType::MySQL), "CURRENT_TIMESTAMP()");
  EXPECT_EQ(sql(*sysdate, DialectType::PostgreSQL), "CURRENT_TIMESTAMP");
}

TEST(Clauses, ConnectByIsReportedOutsideOracleAndSnowflake) {
  ast::Select s = select_from({"id"}, "t");
  s.connect = ast::Connect{};
  // PRIOR wraps id alone, not the whole comparison, so it marks which side is read from the parent
  // row.
  s.connect->connect = binary(Kind::Eq, ast::make_node(Kind::Prior, ast::Prior{column("id")}), column("parent"));
  s.connect->nocycle = true;
  EXPECT_EQ(sql(*node(s), DialectType::Oracle), "SELECT id FROM t CONNECT BY NOCYCLE PRIOR id = parent");
  // Other targets still get the clause in full, with a comment in front that says it has to be
  // converted by hand.
  EXPECT_EQ(sql(*node(s), DialectType::PostgreSQL),
            "SELECT id FROM t /* CONNECT BY requires manual conversion to recursive CTE */ CONNECT BY NOCYCLE PRIOR id = "
            "parent");
}

TEST(LeftOutParts, ClauseFormsOfOneDialect) {
  struct Row {
    D source;
    std::string_view sql;
    std::string_view written;
    std::string_view note;
  };
  static constexpr Row rows[] = {
      {D::ClickHouse, "SELECT a FROM t LIMIT 1 BY a", "SELECT a FROM t LIMIT 1",
       "ClickHouse LIMIT BY has no form in this target; it was left out"},
      {D::ClickHouse, "SELECT a FROM t SETTINGS max_threads = 1", "SELECT a FROM t",
       "ClickHouse SETTINGS have no form in this target; they were left out"},
      {D::ClickHouse, "SELECT a FROM t FORMAT JSON", "SELECT a FROM t",
       "ClickHouse FORMAT has no form in this target; it was left out"},
      {D::TSQL, "SELECT a FROM t FOR JSON PATH", "SELECT a FROM t",
       "T-SQL FOR JSON has no form in this target; it was left out"},
  };
  // Each row is written twice. PostgreSQL must lose the clause and give the note; the source
  // dialect must give back the very text it was parsed from, which shows that the clause was in
  // the tree and was dropped only for the other target.
  for (const Row& r : rows) {
    auto tree = parse_one_statement(r.sql, r.source);
    // Stops the test on a failed parse, because the lines below dereference the tree.
    ASSERT_TRUE(tree) << r.sql;
    expect_noted(**tree, D::PostgreSQL, r.written, r.note);
    EXPECT_EQ(sql(**tree, r.source), r.sql);
  }
  ast::SetOperation op;
  op.this_ = node(select_from({"a"}, "t"));
  op.expression = node(select_from({"a"}, "u"));
  op.kind = "UNION";
  // The side LEFT has no counterpart in the expected text: both branches are still written, joined
  // by UNION ALL, and the note tells what is gone.
  op.side = ast::make_node(Kind::Var, ast::Var{"LEFT"});
  expect_noted(*ast::make_node(Kind::SetOperation, std::move(op)), D::DuckDB, "SELECT a FROM t UNION ALL SELECT a FROM u",
               "a set operation's side and ON condition have no form; they were left out");
}

}  // namespace
}  // namespace trelvane::gen::testing
