// The statement list, the statement entry, dispatch and the raw-statement fallbacks.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// Empty input is a valid list of no statements, yet input made up of semicolons alone is an error.
// Leading and repeated separators are skipped once a statement follows.
TEST(StatementList, SeparatorsCommentsAndLeftovers) {
  // Statements print joined by " ; ", so the ClickHouse PARALLEL WITH row yields two statements
  // just as a semicolon would. A comment before the semicolon attaches to the last expression,
  // here the literal 1. Block comments keep their delimiters in the tree, while line comments keep
  // just the text after the dashes.
  static constexpr ParseCase cases[] = {
      {G, "", ""},
      {G, ";;;", "Parse error at line 1, column 4: Unexpected end of input"},
      {G, ";;SELECT 1", "select([1])"},
      {G, "SELECT 1;;;SELECT 2", "select([1]) ; select([2])"},
      {G, "SELECT 1 /* c */ ;", "select([annotated(1, trailing_comments=[/* c */])])"},
      {G, "SELECT 1 2", "Parse error at line 1, column 11: Invalid expression / Unexpected token"},
      // Text after a statement is an error in every dialect, never skipped.
      {CH, "SELECT 1 2", "Parse error at line 1, column 11: Invalid expression / Unexpected token"},
      {CH, "SELECT 1 PARALLEL WITH SELECT 2", "select([1]) ; select([2])"},
      {CH, "SELECT 1 SETTINGS a = 1, b = 2 FORMAT JSON", "select([1], format=JSON, settings=[eq(a, 1), eq(b, 2)])"},
      {CH, "SELECT 1 FORMAT", "Parse error at line 1, column 16: Expected identifier, got end of input"},
  };
  expect_cases(cases);
}

TEST(StatementList, EmptyInputAndParseOne) {
  // The same empty text succeeds here with an empty list but fails in parse_one_statement below,
  // which demands exactly one statement. ASSERT_TRUE leaves the test on failure, so none is not
  // dereferenced without a value.
  auto none = parse_sql("", DialectType::Generic);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(parse_one_statement("SELECT 1; SELECT 2", G).error().display(),
            "Parse error at line 0, column 0: Expected 1 statement, found 2");
  EXPECT_EQ(parse_one_statement("", G).error().message, "Expected 1 statement, found 0");
  EXPECT_TRUE(parse_one_statement("SELECT 1", G));
}

// An opening parenthesis does not settle what the statement is: it may hold a query, a tuple or
// the first operand of a longer expression, as in (1 + 2) * 3. The parser therefore has to go on
// after the closing parenthesis and look for an operator or an alias.
TEST(StatementEntry, ParenthesizedStatementsAndHints) {
  // AS after a parenthesized query at statement level makes an alias node around the subquery,
  // unlike the alias field used after UNION. With a list such as AS (a, b) the alias name is empty
  // and the names go to column_aliases. ClickHouse accepts the input that ends before the closing
  // parenthesis; the generic dialect reports it.
  static constexpr ParseCase cases[] = {
      {G, "(SELECT 1)", "subquery(select([1]))"},
      {G, "((SELECT 1)) AS t", "alias(subquery(subquery(select([1]))), alias=t)"},
      {G, "(1 + 2) AS x", "alias(paren(add(1, 2)), alias=x)"},
      {G, "(1, 2) AS (a, b)", "alias(tuple([1, 2]), alias=, alias_explicit_as=true, alias_keyword=AS, column_aliases=[a, b])"},
      {G, "(1 + 2) * 3", "mul(paren(add(1, 2)), 3)"},
      {G, "(SELECT 1", "Parse error at line 1, column 10: Expected RParen, got end of input ('') near [(SELECT 1]"},
      {CH, "(SELECT 1", "subquery(select([1]))"},
      {DialectType::Oracle, "/*+ INDEX(t i) */ SELECT 1", "select([1], leading_comments=[/* + INDEX(t i) */])"},
  };
  expect_cases(cases);
  // The node keeps no trace of EXPLAIN and is written as DESCRIBE, which only EXPLAIN reads back
  // inside parentheses.
  static constexpr ParseCase tree_only[] = {
      {G, "(explain SELECT 1)", "subquery(describe(explain=true, target=select([1])))"},
  };
  expect_trees(tree_only);
}

// A statement that starts with no known keyword is read as an expression with an optional alias.
// AS leaves its trace in alias_explicit_as and alias_keyword, which 1 + 2 x lacks. A comment in
// front of the expression is still stored as a trailing one. DATABASE is a statement word in
// Teradata and a plain name in the generic dialect.
TEST(StatementEntry, ExpressionStatements) {
  static constexpr ParseCase cases[] = {
      {G, "1 + 2 x", "alias(add(1, 2), alias=x)"},
      {G, "1 AS y", "alias(1, alias=y, alias_explicit_as=true, alias_keyword=AS)"},
      {G, "1 AS (a, b)", "alias(1, alias=, alias_explicit_as=true, alias_keyword=AS, column_aliases=[a, b])"},
      {G, "'a' -- note\n", "annotated('a', trailing_comments=[ note])"},
      {G, "/* lead */ x", "annotated(x, trailing_comments=[/* lead */])"},
      {DialectType::Teradata, "DATABASE sales", "use(sales)"},
      {G, "DATABASE", "DATABASE"},
  };
  expect_cases(cases);
}

// The raw capture depends on the upper-case spelling of WITH: the same query with a lower-case
// with is parsed into a full tree. Leading blanks do not prevent the match and are not part of the
// captured text.
TEST(StatementEntry, ClickHouseWithTemplatesStayRaw) {
  static constexpr ParseCase cases[] = {
      {CH, "WITH x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY)",
       "command(WITH x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY))"},
      {CH, " WITH x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY)",
       "command(WITH x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY))"},
      {CH, "with x AS (SELECT 1) SELECT x::Date + (INTERVAL 1 DAY)",
       "select([add(cast(x, double_colon_syntax=true, to=data_type(date)), paren(interval('1', unit={type=simple, unit=Day})))], with={ctes=[{select([1]), alias=x, alias_first=true}]})"},
  };
  expect_cases(cases);
}

// A command node carries source text instead of a tree, so quotes such as 'it''s' stay doubled.
// The capture ends before the semicolon, without the blanks in front of it, and the next statement
// is parsed as usual.
TEST(StatementDispatch, RawCapturesAndDialectRows) {
  // The first word alone does not decide. REPLACE( and TRUNCATE( are function calls, while UNSET
  // (a, b) is still a command in Snowflake. RM must be a whole word, so rmx is a name, and Rm is
  // rewritten as RM although exists keeps its case. Where a dialect lacks the statement, the word
  // is read as a name and the error falls on what follows: OPTIMIZE TABLE t in PostgreSQL stops at
  // column 15, just past TABLE.
  static constexpr ParseCase cases[] = {
      {CH, "SHOW TABLES", "command(SHOW TABLES)"},
      {CH, "SET x = 1", "command(SET x = 1)"},
      {CH, "ALTER TABLE t UPDATE x = 1 WHERE y", "command(ALTER TABLE t UPDATE x = 1 WHERE y)"},
      {CH, "ALTER USER u", "command(ALTER USER u)"},
      {CH, "REPLACE TABLE t (a Int)", "command(REPLACE TABLE t (a Int))"},
      {CH, "REPLACE(a, b, c)", "function([a, b, c], name=REPLACE)"},
      {CH, "OPTIMIZE TABLE t", "command(OPTIMIZE TABLE t)"},
      {CH, "EXCHANGE TABLES a AND b ; SELECT 1", "command(EXCHANGE TABLES a AND b) ; select([1])"},
      {CH, "exists t", "command(exists t)"},
      {CH, "EXPLAIN SELECT 1", "command(EXPLAIN SELECT 1)"},
      {G, "TRUNCATE(1.5)", "function([1.5], name=TRUNCATE)"},
      {G, "TRUNCATE TABLE t", "truncate(table={name=t}, target=Table)"},
      {G, "VALUES(1)", "values([{[1]}])"},
      {PG, "OPTIMIZE TABLE t", "Parse error at line 1, column 15: Invalid expression / Unexpected token"},
      {DialectType::MySQL, "OPTIMIZE TABLE t", "command(OPTIMIZE TABLE t)"},
      {DialectType::TSQL, "END", "command(END)"},
      {DialectType::TSQL, "END x", "Parse error at line 1, column 6: Invalid expression / Unexpected token"},
      {PG, "END", "commit()"},
      {DialectType::DuckDB, "UNDROP TABLE t", "Parse error at line 1, column 13: Invalid expression / Unexpected token"},
      {DialectType::Snowflake, "UNDROP TABLE t", "undrop(kind=TABLE, name={name=t})"},
      {G, "RM @stage", "command(RM @stage)"},
      {G, "Rm @stage", "command(RM @stage)"},
      {G, "rmx", "rmx"},
      {G, "USING foo bar 'it''s'", "command(USING foo bar 'it''s')"},
      {DialectType::Databricks, "APPLY CHANGES INTO x FROM y; SELECT 1", "command(APPLY CHANGES INTO x FROM y) ; select([1])"},
      {G, "RESET SESSION AUTHORIZATION", "command(RESET SESSION AUTHORIZATION)"},
      {G, "CREATE TABLE t (a INT)", "create_table(columns=[{data_type={data_type=int}, name=a}], name={name=t})"},
      // Savepoint, cursor, notification and cache statements stay as written, never "WORD AS name".
      {PG, "SAVEPOINT s1", "command(SAVEPOINT s1)"},
      {PG, "SAVEPOINT \"my point\"", "command(SAVEPOINT \"my point\")"},
      {MY, "RELEASE SAVEPOINT s1", "command(RELEASE SAVEPOINT s1)"},
      {TSQL, "SAVE TRANSACTION s1", "command(SAVE TRANSACTION s1)"},
      {PG, "LISTEN ch ; UNLISTEN *", "command(LISTEN ch) ; command(UNLISTEN *)"},
      {PG, "NOTIFY ch, 'it''s'", "command(NOTIFY ch, 'it''s')"},
      {PG, "CLOSE c", "command(CLOSE c)"},
      {PG, "FETCH NEXT FROM c", "command(FETCH NEXT FROM c)"},
      {PG, "MOVE FORWARD 5 IN c", "command(MOVE FORWARD 5 IN c)"},
      {PG, "DISCARD ALL", "command(DISCARD ALL)"},
      {PG, "REINDEX TABLE t", "command(REINDEX TABLE t)"},
      {SF, "UNSET (a, b)", "command(UNSET (a, b))"},
      {MY, "FLUSH PRIVILEGES", "command(FLUSH PRIVILEGES)"},
      {ORA, "PURGE RECYCLEBIN", "command(PURGE RECYCLEBIN)"},
  };
  expect_cases(cases);
}

// How far the raw text reaches depends on nesting. Running to the next semicolon from inside the
// parentheses would swallow AS s WHERE a = 1, and the outer SELECT would lose its alias and
// filter.
TEST(StatementDriver, ClickHouseFallbackKeepsFailingSelectAsText) {
  // A SELECT that fails on its table name becomes a raw statement up to the next ";".
  EXPECT_EQ(parse_text("SELECT * FROM union (SELECT 1) ; SELECT 2", CH),
            "command(SELECT * FROM union (SELECT 1)) ; select([2])");
  // Inside parentheses the text ends at the ")" that closes them: the enclosing statement keeps
  // its own closing parenthesis, alias and clauses.
  static constexpr ParseCase nested[] = {
      {CH, "SELECT * FROM (SELECT y FROM) AS s WHERE a = 1",
       "select([star()], from={[subquery(command(SELECT y FROM), alias=s, alias_explicit_as=true, alias_keyword=AS)]}, where_clause={eq(a, 1)})"},
      {CH, "SELECT 1 FROM t WHERE x IN (SELECT y FROM)", "select([1], from={[table(name=t)]}, where_clause={in(x, query=command(SELECT y FROM))})"},
  };
  expect_cases(nested);
  // The same failure in another dialect is reported.
  EXPECT_EQ(parse_text("SELECT * FROM )"), "Parse error at line 1, column 16: Expected table name or subquery, got RParen");
}

// The fallback tells a failure by the token it stopped at, and finds the source pieces it
// looks for only over whole tokens: never inside a string, a quoted name or a comment.
TEST(StatementDriver, ClickHouseFallbackConditionsLookAtTokens) {
  static constexpr ParseCase cases[] = {
      {CH, "WITH x AS (SELECT 1) SELECT CAST(1 AS (", "command(WITH x AS (SELECT 1) SELECT CAST(1 AS ()"},
      {CH, "WITH x AS (SELECT 1) SELECT 1 AS ,", "command(WITH x AS (SELECT 1) SELECT 1 AS ,)"},
      {CH, "SELECT 1 */ 2", "command(SELECT 1 */ 2)"},
      {CH, "SELECT '*/' FROM t WHERE / 2", "Parse error at line 1, column 27: Unexpected token: Slash"},
      {CH, "SELECT a /* x */ FROM t WHERE / 2", "Parse error at line 1, column 32: Unexpected token: Slash"},
      {CH, "SELECT \"*/\" FROM t WHERE / 2", "Parse error at line 1, column 27: Unexpected token: Slash"},
      {CH, "WITH x AS (SELECT 1) SELECT '::Date + (INTERVAL'", "select(['::Date + (INTERVAL'], with={ctes=[{select([1]), alias=x, alias_first=true}]})"},
      {CH, "WITH x AS (SELECT 1) SELECT ') || ('", "select([') || ('], with={ctes=[{select([1]), alias=x, alias_first=true}]})"},
      {CH, "WITH x AS (SELECT 1) SELECT (1) || (2)", "command(WITH x AS (SELECT 1) SELECT (1) || (2))"},
  };
  expect_cases(cases);
}

TEST(StatementDriver, HanaRefusesRawStatements) {
  // HANA turns the raw fallback into an error, so a construct the parser does not model fails
  // loudly instead of passing through as text. The position is past x, the end of the text that
  // would have been captured, not at USING.
  EXPECT_EQ(parse_text("USING x", DialectType::HANA),
            "Parse error at line 1, column 8: HANA syntax requires structured parsing; raw statement fallback is not supported");
  // The same text in the default dialect becomes a command, which shows that the refusal above
  // comes from the dialect and not from the statement.
  EXPECT_EQ(parse_text("USING x"), "command(USING x)");
}

}  // namespace
}  // namespace trelvane::parser::testing
