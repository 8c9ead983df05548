// FROM sources that call something, LATERAL, sources in parentheses, and VALUES rows.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Each case is the text after SELECT * FROM; the expected text is the FROM list.
struct SourceCase {
  DialectType dialect;
  std::string_view from;
  // Named fields stand in alphabetical order in the printed tree, not in the order of the SQL. A
  // parse error, or a tree that from_text cannot cut, is written here in full.
  std::string_view expected;
};

// Parses the whole statement and cuts the SELECT * shell off the printed tree, so (a) gives
// paren(table(name=a)). Columns in error messages still count from SELECT, 14 characters before
// the case's own text.
std::string from_text(const SourceCase& c) {
  const std::string text = parse_text("SELECT * FROM " + std::string(c.from), c.dialect);
  const std::string prefix = "select([star()], from={[";
  // Text of another shape comes back uncut, so a case can expect it whole: a parse error, or the
  // union(...) that encloses the select when a set operator follows the source.
  if (!text.starts_with(prefix) || !text.ends_with("]})")) return text;
  // The 3 is the length of the closing ]}). The prefix ends in [ and the closing text starts with
  // ], so the two cannot overlap and the subtraction cannot wrap below zero.
  return text.substr(prefix.size(), text.size() - prefix.size() - 3);
}

void expect_sources(std::span<const SourceCase> cases) {
  // EXPECT_EQ does not stop the loop, so one run reports each failing case; the dialect and the
  // source text tell them apart.
  for (const SourceCase& c : cases) EXPECT_EQ(from_text(c), c.expected) << dialect_name(c.dialect) << ": " << c.from;
}

// Each case is the text after SELECT * FROM.
void expect_round_trips(std::span<const std::pair<DialectType, std::string_view>> cases) {
  for (const auto& [dialect, from] : cases)
    EXPECT_EQ(round_trip_problem("SELECT * FROM " + std::string(from), dialect), "") << dialect_name(dialect) << ": " << from;
}

// The column in an error is one past the last character of the token it concerns. In xmltable(x)
// the x stands at column 24 of the full statement, so the message says 25.
TEST(TableFunctions, CallsUnnestAndMemberNames) {
  // The same words split differently by dialect: after WITH OFFSET, BigQuery reads AS off as the
  // offset's alias, while PostgreSQL leaves it as the alias of the whole source. WITH ORDINALITY
  // becomes a flag on unnest but part of the name text on other functions. After a call, dotted
  // words name a table, the last one being the table and the one before it the schema.
  static constexpr SourceCase cases[] = {
      {G, "generate_series(1, 3) WITH ORDINALITY", "function([1, 3], name=generate_series WITH ORDINALITY)"},
      {G, "f() /* c */", "function(name=f, trailing_comments=[/* c */])"},
      {G, "unnest(a, b) WITH ORDINALITY", "unnest(a, [b], with_ordinality=true)"},
      {G, "unnest()", "Parse error at line 1, column 23: Expected expression in UNNEST"},
      {BQ, "UNNEST(arr) WITH OFFSET AS off", "unnest(arr, offset_alias=off, with_ordinality=true)"},
      {PG, "UNNEST(arr) WITH OFFSET AS off", "alias(unnest(arr, with_ordinality=true), alias=off, alias_explicit_as=true, alias_keyword=AS)"},
      {G, "view(SELECT 1)", "function([select([1])], name=view)"},
      {G, "merge(SELECT 1) AS m", "alias(function([select([1])], name=merge), alias=m, alias_explicit_as=true, alias_keyword=AS)"},
      {G, "view(t)", "function([t], name=view)"},
      {G, "s.f(1)", "function([1], name=s.f)"},
      {G, "c.s.f()", "function(name=c.s.f)"},
      {HANA, "s.f(1)", "function([1], name=s.f, qualified_name=[s, f])"},
      {G, "IDENTIFIER('t').c", "table(identifier_func=function(['t'], name=IDENTIFIER), name=c)"},
      {G, "f(x).s.t", "table(identifier_func=function([x], name=f), name=t, schema=s)"},
      {G, "xmltable('/r' PASSING x)", "x_m_l_table('/r', passing=tuple([x]))"},
      {G, "xmltable(x)", "Parse error at line 1, column 25: Failed to parse XMLTABLE"},
  };
  expect_sources(cases);
}

TEST(TableFunctions, JsonTable) {
  // The last word of a handler picks its field, so ERROR ON EMPTY is empty_handling, and ERROR ON
  // ERROR may come before NULL ON EMPTY. An absent document becomes NULL, which keeps the path
  // from moving into its place.
  static constexpr SourceCase cases[] = {
      {G, "JSON_TABLE(doc FORMAT JSON, '$.a' ERROR ON ERROR NULL ON EMPTY)",
       "j_s_o_n_table(j_s_o_n_format(doc), empty_handling=var(NULL ON EMPTY), error_handling=var(ERROR ON ERROR), path='$.a')"},
      {G, "JSON_TABLE(doc, '$' ERROR ON EMPTY)", "j_s_o_n_table(doc, empty_handling=var(ERROR ON EMPTY), path='$')"},
      {G, "JSON_TABLE(, '$')", "j_s_o_n_table(NULL, path='$')"},
      {G, "JSON_TABLE(doc, '$' COLUMNS (a INT))", "j_s_o_n_table(doc, path='$', schema=j_s_o_n_schema([j_s_o_n_column_def(a, kind=INT)]))"},
  };
  expect_sources(cases);
}

TEST(TableFunctions, Lateral) {
  // Parentheses after LATERAL give a subquery with a lateral flag, anything else a lateral node. A
  // lone table is accepted in them but a join is not. WITH must lead on to ORDINALITY or OFFSET;
  // otherwise the error is at WITH itself.
  static constexpr SourceCase cases[] = {
      {G, "LATERAL (SELECT 1)", "subquery(select([1]), lateral=true)"},
      {G, "LATERAL (t)", "subquery(table(name=t), lateral=true)"},
      {G, "LATERAL f(x) AS t(a, b)", "lateral(function([x], name=f), alias=t, column_aliases=[a, b])"},
      {G, "LATERAL f(x) AS \"T\"", "lateral(function([x], name=f), alias=T, alias_quoted=true)"},
      // Only AS or a bare word starts the alias of LATERAL; the suffixes take a quoted one.
      {G, "LATERAL f(x) \"T\"", "alias(lateral(function([x], name=f)), alias=\"T\")"},
      {G, "LATERAL f(x) WITH ORDINALITY", "lateral(function([x], name=f), ordinality=TRUE)"},
      {BQ, "LATERAL UNNEST(a) WITH OFFSET AS o", "lateral(unnest(a, offset_alias=o, with_ordinality=true), ordinality=TRUE)"},
      {G, "LATERAL UNNEST()", "Parse error at line 1, column 31: Expected expression in UNNEST"},
      {G, "LATERAL f(x) WITH y", "Parse error at line 1, column 32: Invalid expression / Unexpected token"},
      {G, "LATERAL (a JOIN b)", "Parse error at line 1, column 30: Expected RParen, got Join ('JOIN') near [LATERAL (a JOIN b)]"},
  };
  expect_sources(cases);
}

TEST(ParenthesizedSources, StatementsValuesAndTables) {
  // The content decides the node: a statement or a plain value gives a subquery, a lone table a
  // paren, joins a joined_table. An alias written after the rows inside (VALUES ...) is lifted to
  // the subquery without the explicit AS flag, while one after the closing parenthesis keeps it.
  static constexpr SourceCase cases[] = {
      {G, "(SELECT 1) /* c */", "subquery(select([1]), trailing_comments=[/* c */])"},
      {G, "(SELECT 1 UNION SELECT 2)", "subquery(union(select([1]), select([2])))"},
      // The operator after the item combines the whole query.
      {G, "(SELECT 1) UNION SELECT 2", "union(select([star()], from={[subquery(select([1]))]}), select([2]))"},
      {G, "(VALUES (1), (2) AS v(a))", "subquery(values([{[1]}, {[2]}]), alias=v, column_aliases=[a])"},
      {G, "(VALUES (1)) AS v", "subquery(values([{[1]}]), alias=v, alias_explicit_as=true, alias_keyword=AS)"},
      {G, "(a JOIN b ON a.x = b.x)", "joined_table(table(name=a), joins=[{table(name=b), kind=Inner, nesting_group=0, on=eq(a.x, b.x)}])"},
      {G, "(a)", "paren(table(name=a))"},
      {G, "(a) AS x", "alias(paren(table(name=a)), alias=x, alias_explicit_as=true, alias_keyword=AS)"},
      {G, "(1)", "subquery(1)"},
      {DUCK, "(FROM t)", "subquery(select([star()], from={[table(name=t)]}))"},
  };
  expect_sources(cases);
}

TEST(ParenthesizedSources, NestedParentheses) {
  // An extra pair of parentheses around a finished query is a paren, but a set operator or a LIMIT
  // before the outer closing parenthesis turns that pair into a subquery of its own.
  // modifiers_inside then records that the clauses stood within it. In ClickHouse a comma makes
  // the list a tuple, and a trailing comma adds no item.
  static constexpr SourceCase cases[] = {
      {G, "((SELECT 1))", "paren(subquery(select([1])))"},
      {G, "((SELECT 1) UNION SELECT 2)", "subquery(union(subquery(select([1])), select([2])))"},
      {G, "((SELECT 1) LIMIT 2 OFFSET 1)", "subquery(subquery(select([1])), limit={2}, modifiers_inside=true, offset={1})"},
      // The joins' node holds the parentheses they are read in; parentheses around it are a Paren.
      {G, "((a) JOIN b ON TRUE)", "joined_table(paren(table(name=a)), joins=[{table(name=b), kind=Inner, nesting_group=0, on=TRUE}])"},
      {G, "((a JOIN b ON TRUE))", "paren(joined_table(table(name=a), joins=[{table(name=b), kind=Inner, nesting_group=0, on=TRUE}]))"},
      {CH, "((SELECT 1), 2, 3)", "tuple([subquery(select([1])), 2, 3])"},
      {CH, "((SELECT 1), 2,)", "tuple([subquery(select([1])), 2])"},
  };
  expect_sources(cases);
}

// ORDER BY inside the parentheses reads its items through the ORDER BY item parser.
TEST(ParenthesizedSources, OrderByInsideParentheses) {
  static constexpr SourceCase cases[] = {
      {G, "((SELECT 1) ORDER BY 1 LIMIT 2)", "subquery(subquery(select([1])), limit={2}, modifiers_inside=true, order_by={[{1}]})"},
  };
  expect_sources(cases);
}

// Clauses that belong to a table name (or to UNNEST) are refused after any other source:
// the tree would have no place for them.
TEST(TableSources, ClausesOfATableNameAfterOtherSources) {
  // ONLY is read before its source is known, yet the refusal points back at ONLY: it ends at
  // column 18, so the message says 19.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT * FROM ONLY t AS x", "select([star()], from={[table(alias=x, alias_explicit_as=true, name=t, only=true)]})"},
      {PG, "SELECT * FROM ONLY (SELECT 1) s", "Parse error at line 1, column 19: ONLY applies to a table name only"},
      {PG, "SELECT * FROM ONLY ROWS FROM (f())", "Parse error at line 1, column 19: ONLY applies to a table name only"},
      {PG, "SELECT * FROM ONLY f(x)", "Parse error at line 1, column 19: ONLY applies to a table name only"},
      {CH, "SELECT * FROM t FINAL", "select([star()], from={[table(final_=true, name=t)]})"},
      {CH, "SELECT * FROM (SELECT 1) FINAL", "Parse error at line 1, column 31: FINAL applies to a table name only"},
      {BQ, "SELECT * FROM UNNEST(a) AS y WITH OFFSET AS pos", "select([star()], from={[unnest(a, alias=y, offset_alias=pos, with_ordinality=true)]})"},
      {BQ, "SELECT * FROM f(x) AS y WITH OFFSET AS pos", "Parse error at line 1, column 29: WITH OFFSET applies to UNNEST only"},
      // AS with no name after it was dropped; a quoted name keeps its quotes.
      {BQ, "SELECT * FROM UNNEST(a) AS y WITH OFFSET AS", "Parse error at line 1, column 44: Expected a name after WITH OFFSET AS"},
      {BQ, "SELECT * FROM UNNEST(a) AS y WITH OFFSET AS, t", "Parse error at line 1, column 45: Expected a name after WITH OFFSET AS"},
      {BQ, "SELECT * FROM UNNEST(a) AS y WITH OFFSET AS `p o`", "select([star()], from={[unnest(a, alias=y, offset_alias=\"p o\", with_ordinality=true)]})"},
  };
  expect_cases(cases);
}

TEST(TableSources, SameDialectRoundTrips) {
  static constexpr std::pair<DialectType, std::string_view> cases[] = {
      {G, "GENERATE_SERIES(1, 3) AS g"},
      {G, "LATERAL (SELECT 1) AS s"},
      {G, "LATERAL F(x) AS t(a, b)"},
      {G, "(SELECT 1) AS s"},
      {G, "(a JOIN b ON a.x = b.x)"},
      {G, "(a)"},
      {G, "((SELECT 1) LIMIT 2)"},
      {G, "(VALUES (1), (2)) AS v(a)"},
      {G, "s.f(1)"},
  };
  expect_round_trips(cases);
}

// --- VALUES ---

TEST(ValuesRows, RowsDefaultsAndAliases) {
  // Without parentheses each value is a row of its own, so VALUES 1, 2 has two rows. A trailing
  // comma inside a row is dropped; after the last row ClickHouse allows it, while the generic
  // dialect wants another row. The newline in the comment case ends the -- comment; without it the
  // rest of the SQL would be comment text.
  static constexpr ParseCase cases[] = {
      {G, "VALUES (1, 2), (3, 4)", "values([{[1, 2]}, {[3, 4]}])"},
      {G, "VALUES 1, 2", "values([{[1]}, {[2]}])"},
      {G, "VALUES (1, 2,)", "values([{[1, 2]}])"},
      {G, "VALUES (1, DEFAULT)", "values([{[1, var(DEFAULT)]}])"},
      {G, "VALUES (1 AS a)", "values([{[alias(1, alias=a)]}])"},
      {G, "VALUES (1 -- one\n, x -- ex\n)", "values([{[annotated(1, trailing_comments=[ one]), column(name=x, trailing_comments=[ ex])]}])"},
      {G, "VALUES (1), (2) AS t (a)", "values([{[1]}, {[2]}], alias=t, column_aliases=[a])"},
      {G, "VALUES (1), (2) t (a)", "values([{[1]}, {[2]}], alias=t, column_aliases=[a])"},
      {G, "VALUES (1) \"t\"", "Parse error at line 1, column 15: Invalid expression / Unexpected token"},
      {CH, "VALUES (1),", "values([{[1]}])"},
      {G, "VALUES (1),", "Parse error at line 1, column 12: Expected LParen, got end of input ('') near [1),]"},
      {G, "VALUES ()", "Parse error at line 1, column 10: Unexpected token: RParen"},
      {G, "SELECT * FROM VALUES (1), (2) AS t(a)", "select([star()], from={[values([{[1]}, {[2]}], alias=t, column_aliases=[a])]})"},
  };
  expect_cases(cases);
}

TEST(ValuesRows, SameDialectRoundTrips) {
  for (std::string_view sql : {"VALUES (1, 2), (3, 4)", "SELECT * FROM (VALUES (1, DEFAULT), (2, 3)) AS v(a, b)"})
    EXPECT_EQ(round_trip_problem(sql, G), "") << sql;
}

TEST(ValuesRows, SetOperationContinuesTheRows) {
  // Bare rows become a SELECT * over the values under the alias _values, so both operands of the
  // union are selects.
  static constexpr ParseCase cases[] = {
      {G, "VALUES (1) UNION SELECT 2", "union(select([star()], from={[values([{[1]}], alias=_values)]}), select([2]))"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
