// What may follow a table factor: samples, time travel, table hints, PIVOT and UNPIVOT with
// their aliases, MATCH_RECOGNIZE, typed alias columns; the query-level sample and ClickHouse's
// LIMIT BY, SETTINGS and FORMAT; and the pivot statement.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// Where the sample is stored depends on its place. After a table name it is a field of the table,
// after a function it wraps the call in a table_sample node, and after WHERE or as USING SAMPLE it
// belongs to the select. The size after BERNOULLI needs parentheses on a table, but the form after
// WHERE takes a bare 10.
TEST(TableSamples, TableAndQueryForms) {
  // A written method wins; otherwise the unit chooses, ROWS giving Row and PERCENT giving Percent.
  // With neither, the method is Bernoulli, or Percent in Teradata. DuckDB's USING SAMPLE defaults
  // to System for a percentage and Reservoir for the rest, and marks these as explicit too. BUCKET
  // 3 OUT OF 16 stores 3 both as numerator and as size. In ClickHouse the OFFSET after SAMPLE is
  // part of the sample, not of the query.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT * FROM t TABLESAMPLE BERNOULLI (10)", "select([star()], from={[table(name=t, table_sample={explicit_method=true, method=Bernoulli, method_before_size=true, size=10})]})"},
      {G, "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT) SEED (42)", "select([star()], from={[table(name=t, table_sample={explicit_method=true, is_percent=true, method=System, method_before_size=true, seed=42, size=10, unit_after_size=true, use_seed_keyword=true})]})"},
      {G, "SELECT * FROM t TABLESAMPLE (10 ROWS)", "select([star()], from={[table(name=t, table_sample={method=Row, size=10, unit_after_size=true})]})"},
      {G, "SELECT * FROM t TABLESAMPLE (10 PERCENT)", "select([star()], from={[table(name=t, table_sample={is_percent=true, method=Percent, size=10, unit_after_size=true})]})"},
      {G, "SELECT * FROM t TABLESAMPLE (10)", "select([star()], from={[table(name=t, table_sample={method=Bernoulli, size=10})]})"},
      {G, "SELECT * FROM t TABLESAMPLE BERNOULLI 10", "Parse error at line 1, column 41: Expected LParen, got Number ('10') near [t TABLESAMPLE BERNOULLI 10]"},
      {G, "SELECT * FROM t TABLESAMPLE (BUCKET 3 OUT OF 16 ON rand())", "select([star()], from={[table(name=t, table_sample={bucket_denominator=16, bucket_field=rand(), bucket_numerator=3, explicit_method=true, method=Bucket, size=3})]})"},
      {G, "SELECT * FROM F(x) TABLESAMPLE (10)", "select([star()], from={[table_sample(function([x], name=F), sample={method=Bernoulli, size=10})]})"},
      {CH, "SELECT a FROM t SAMPLE 1 / 10 OFFSET 1 / 2", "select([a], from={[table(name=t, table_sample={method=Bernoulli, offset=div(1, 2), size=div(1, 10), use_sample_keyword=true})]})"},
      {CH, "SELECT a FROM t SAMPLE 0.1", "select([a], from={[table(name=t, table_sample={method=Bernoulli, size=0.1, use_sample_keyword=true})]})"},
      {TD, "SELECT * FROM t SAMPLE 10, 20", "select([star()], from={[table(name=t, table_sample={method=Percent, size=tuple([10, 20]), use_sample_keyword=true})]})"},
      {TD, "SELECT * FROM t SAMPLE 10", "select([star()], from={[table(name=t, table_sample={method=Percent, size=10, use_sample_keyword=true})]})"},
      {DUCK, "SELECT * FROM t USING SAMPLE 10%", "select([star()], from={[table(name=t)]}, sample={explicit_method=true, is_percent=true, is_using_sample=true, method=System, method_before_size=true, size=10, unit_after_size=true, use_sample_keyword=true})"},
      {DUCK, "SELECT * FROM t USING SAMPLE 10 ROWS", "select([star()], from={[table(name=t)]}, sample={explicit_method=true, is_using_sample=true, method=Reservoir, method_before_size=true, size=10, unit_after_size=true, use_sample_keyword=true})"},
      {DUCK, "SELECT * FROM t USING SAMPLE 10% (bernoulli, 377)", "select([star()], from={[table(name=t)]}, sample={explicit_method=true, is_percent=true, is_using_sample=true, method=Bernoulli, method_before_size=true, seed=377, size=10, unit_after_size=true, use_sample_keyword=true})"},
      {G, "SELECT * FROM t WHERE a TABLESAMPLE BERNOULLI 10", "select([star()], from={[table(name=t)]}, sample={explicit_method=true, method=Bernoulli, method_before_size=true, size=10}, where_clause={a})"},
      {G, "SELECT * FROM t TABLESAMPLE BERNOULLI (10", "Parse error at line 1, column 42: Expected RParen, got end of input ('') near [BERNOULLI (10]"},
  };
  expect_cases(cases);
  // REPEATABLE and SEED store the same seed; use_seed_keyword is what tells them apart. In DuckDB
  // a method in parentheses after the size replaces the default, so 10 alone is Reservoir and 10
  // (system) is System. With no ROWS or percent sign, unit_after_size stays out of the tree.
  static constexpr ParseCase reshaped[] = {
      {G, "SELECT * FROM t TABLESAMPLE SYSTEM (10 PERCENT) REPEATABLE (42)", "select([star()], from={[table(name=t, table_sample={explicit_method=true, is_percent=true, method=System, method_before_size=true, seed=42, size=10, unit_after_size=true})]})"},
      {G, "SELECT * FROM t AS s TABLESAMPLE BERNOULLI (10)", "select([star()], from={[table(alias=s, alias_explicit_as=true, name=t, table_sample={explicit_method=true, method=Bernoulli, method_before_size=true, size=10})]})"},
      {DUCK, "SELECT * FROM t USING SAMPLE 10", "select([star()], from={[table(name=t)]}, sample={explicit_method=true, is_using_sample=true, method=Reservoir, method_before_size=true, size=10, use_sample_keyword=true})"},
      {DUCK, "SELECT * FROM t USING SAMPLE 10 (system)", "select([star()], from={[table(name=t)]}, sample={explicit_method=true, is_using_sample=true, method=System, method_before_size=true, size=10, use_sample_keyword=true})"},
  };
  expect_trees(reshaped);
}

// The spellings end up in four fields of the table: when for AT and BEFORE, changes for CHANGES
// with its own bounds, system_time for FOR SYSTEM_TIME, and version for VERSION or TIMESTAMP AS
// OF. Dremio's AT SNAPSHOT shares the version field. The clause may also follow the alias, as the
// BigQuery and DuckDB cases with AS x show.
TEST(TimeTravel, HistoricalDataChangesAndVersions) {
  // Keywords are stored in upper case whatever the input. The bounds of BETWEEN and FROM must stop
  // at AND, TO and the next clause: BETWEEN a AND b JOIN u keeps b as the bound and leaves the
  // join to the query, and AS OF WHERE reports a missing value instead of taking WHERE as one. On
  // f(x) the AT clause is read to its end before it is refused, so the column is 38, after the
  // closing parenthesis.
  static constexpr ParseCase cases[] = {
      {SF, "SELECT * FROM t AT (OFFSET => -60)", "select([star()], from={[table(name=t, when={AT, neg(60), kind=OFFSET})]})"},
      {SF, "SELECT * FROM t at (offset => -60)", "select([star()], from={[table(name=t, when={AT, neg(60), kind=OFFSET})]})"},
      {SF, "SELECT * FROM t BEFORE (STATEMENT => 'x')", "select([star()], from={[table(name=t, when={BEFORE, 'x', kind=STATEMENT})]})"},
      {SF, "SELECT * FROM t CHANGES (INFORMATION => DEFAULT) AT (TIMESTAMP => ts) END (STATEMENT => id)", "select([star()], from={[table(changes={at_before=historical_data(AT, ts, kind=TIMESTAMP), end=historical_data(END, id, kind=STATEMENT), information=var(DEFAULT)}, name=t)]})"},
      {SF, "SELECT * FROM t CHANGES (INFORMATION => )", "select([star()], from={[table(changes={}, name=t)]})"},
      {SF, "SELECT * FROM t AT x", "Parse error at line 1, column 21: Invalid expression / Unexpected token"},
      {SF, "SELECT * FROM t AT (OFFSET => -60", "Parse error at line 1, column 34: Expected RParen, got end of input ('') near [=> -60]"},
      {SF, "SELECT * FROM f(x) AT (OFFSET => -60)", "Parse error at line 1, column 38: AT/BEFORE applies to a table name only"},
      // AT (word => ...) is this clause: a wrong word or a missing value is reported there.
      {SF, "SELECT * FROM t AT (OFFSET => )", "Parse error at line 1, column 32: Expected an expression after =>"},
      {SF, "SELECT * FROM t AT (FOO => 1)", "Parse error at line 1, column 24: Expected OFFSET, STATEMENT, STREAM, TIMESTAMP or VERSION after AT ("},
      {SF, "SELECT * FROM t CHANGES (INFORMATION => DEFAULT) END (STATEMENT => )", "Parse error at line 1, column 69: Expected an expression after =>"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME AS OF '2020-01-01'", "select([star()], from={[table(name=t, system_time=FOR SYSTEM_TIME AS OF '2020-01-01')]})"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME BETWEEN a AND b JOIN u ON x = y", "select([star()], from={[table(name=t, system_time=FOR SYSTEM_TIME BETWEEN a AND b)]}, joins=[{table(name=u), kind=Inner, nesting_group=0, on=eq(x, y)}])"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME FROM a TO b JOIN u ON x = y", "select([star()], from={[table(name=t, system_time=FOR SYSTEM_TIME FROM a TO b)]}, joins=[{table(name=u), kind=Inner, nesting_group=0, on=eq(x, y)}])"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME ALL", "select([star()], from={[table(name=t, system_time=FOR SYSTEM_TIME ALL)]})"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME CONTAINED IN (f(a), b)", "select([star()], from={[table(name=t, system_time=FOR SYSTEM_TIME CONTAINED IN (f(a), b))]})"},
      {BQ, "SELECT * FROM t AS x FOR SYSTEM_TIME AS OF ts", "select([star()], from={[table(alias=x, alias_explicit_as=true, name=t, system_time=FOR SYSTEM_TIME AS OF ts)]})"},
      {G, "SELECT * FROM t VERSION AS OF 3", "select([star()], from={[table(name=t, version={VERSION, 3, kind=AS OF})]})"},
      {G, "SELECT * FROM t TIMESTAMP AS OF '2020-01-01'", "select([star()], from={[table(name=t, version={TIMESTAMP, '2020-01-01', kind=AS OF})]})"},
      {G, "SELECT * FROM t FOR VERSION AS OF 3", "select([star()], from={[table(name=t, version={VERSION, 3, kind=AS OF})]})"},
      {DialectType::Dremio, "SELECT * FROM t AT SNAPSHOT 'abc'", "select([star()], from={[table(name=t, version={VERSION, 'abc', kind=AS OF})]})"},
      {DialectType::Dremio, "SELECT * FROM t AT TIMESTAMP WHERE x", "Parse error at line 1, column 35: Expected Dremio time travel expression"},
      {DUCK, "SELECT * FROM t AS x AT (VERSION => 2)", "select([star()], from={[table(alias=x, alias_explicit_as=true, name=t, when={AT, 2, kind=VERSION})]})"},
      // A clause whose bound or => is missing would be written as SQL no engine reads.
      {SF, "SELECT * FROM t AT (OFFSET -60)", "Parse error at line 1, column 29: Expected => after AT (OFFSET"},
      {SF, "SELECT * FROM t BEFORE (STATEMENT 'x')", "Parse error at line 1, column 38: Expected => after BEFORE (STATEMENT"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME AS OF", "Parse error at line 1, column 38: Expected a value after FOR SYSTEM_TIME AS OF"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME AS OF WHERE a = 1", "Parse error at line 1, column 44: Expected a value after FOR SYSTEM_TIME AS OF"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME BETWEEN a", "Parse error at line 1, column 42: Expected AND in FOR SYSTEM_TIME BETWEEN"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME BETWEEN AND b", "Parse error at line 1, column 44: Expected a value after FOR SYSTEM_TIME BETWEEN"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME FROM a TO JOIN u ON x = y", "Parse error at line 1, column 47: Expected a value after FOR SYSTEM_TIME TO"},
      {TSQL, "SELECT * FROM t FOR SYSTEM_TIME FROM a", "Parse error at line 1, column 39: Expected TO in FOR SYSTEM_TIME FROM"},
      {BQ, "SELECT * FROM t AS x FOR SYSTEM_TIME AS OF", "Parse error at line 1, column 43: Expected a value after FOR SYSTEM_TIME AS OF"},
  };
  expect_cases(cases);
  // Without "=>" AT is an alias with its column list, written back with AS.
  static constexpr ParseCase alias[] = {
      {SF, "SELECT * FROM t AT (x) WHERE a = 1", "select([star()], from={[table(alias=AT, column_aliases=[x], name=t)]}, where_clause={eq(a, 1)})"},
      {SF, "SELECT * FROM t AT (offset) WHERE a = 1", "select([star()], from={[table(alias=AT, column_aliases=[offset], name=t)]}, where_clause={eq(a, 1)})"},
  };
  // The word inside the parentheses does not decide alone. AT (offset) closes right after it and
  // is a column list, while AT (OFFSET -60) goes on without the arrow and is an error. A change to
  // the lookahead has to keep both results.
  expect_trees(alias);
}

// The three families share the hints list of the table but not their form. T-SQL gives one
// with_table_hint holding its items, MySQL gives one index_table_hint for each clause in source
// order, and SQLite's hints are kept as text, including a qualified index such as s.ix.
TEST(TableHints, WithIndexAndSqliteHints) {
  // In T-SQL a bare word such as NOLOCK is a var, while INDEX(ix1) is read as a function call, and
  // the list may stand after the alias. In MySQL, KEY and INDEX give the same node, and the words
  // after FOR become its target. Empty parentheses keep the hint with no index list, so it must
  // not be dropped as blank. The error for USE INDEX i is at i, which ends at column 27, hence 28.
  static constexpr ParseCase cases[] = {
      {TSQL, "SELECT * FROM t WITH (NOLOCK)", "select([star()], from={[table(hints=[with_table_hint([var(NOLOCK)])], name=t)]})"},
      {TSQL, "SELECT * FROM t WITH (INDEX(ix1), NOLOCK)", "select([star()], from={[table(hints=[with_table_hint([function([ix1], name=INDEX), var(NOLOCK)])], name=t)]})"},
      {TSQL, "SELECT * FROM t AS a WITH (NOLOCK)", "select([star()], from={[table(alias=a, alias_explicit_as=true, hints=[with_table_hint([var(NOLOCK)])], name=t)]})"},
      {TSQL, "SELECT * FROM t WITH (NOLOCK) AS a WITH (TABLOCK)", "select([star()], from={[table(alias=a, alias_explicit_as=true, hints=[with_table_hint([var(TABLOCK)])], name=t)]})"},
      {TSQL, "SELECT * FROM t WITH (NOLOCK", "Parse error at line 1, column 29: Expected RParen, got end of input ('') near [WITH (NOLOCK]"},
      {MY, "SELECT * FROM t USE INDEX (i1, i2) FORCE KEY FOR ORDER BY (i3)", "select([star()], from={[table(hints=[index_table_hint(USE, [i1, i2]), index_table_hint(FORCE, [i3], target=ORDER BY)], name=t)]})"},
      {MY, "SELECT * FROM t use index (i1)", "select([star()], from={[table(hints=[index_table_hint(USE, [i1])], name=t)]})"},
      {MY, "SELECT * FROM t IGNORE INDEX ()", "select([star()], from={[table(hints=[index_table_hint(IGNORE)], name=t)]})"},
      {MY, "SELECT * FROM t USE INDEX FOR JOIN (i1)", "select([star()], from={[table(hints=[index_table_hint(USE, [i1], target=JOIN)], name=t)]})"},
      // USE INDEX () means no index: a name without the parentheses is not that and an alias.
      {MY, "SELECT * FROM t USE INDEX i", "Parse error at line 1, column 28: Expected LParen, got Var ('i') near [t USE INDEX i]"},
      {MY, "SELECT * FROM t FORCE KEY FOR JOIN", "Parse error at line 1, column 35: Expected LParen, got end of input ('') near [KEY FOR JOIN]"},
      {DialectType::SQLite, "SELECT * FROM t INDEXED BY ix", "select([star()], from={[table(hints=[INDEXED BY ix], name=t)]})"},
      {DialectType::SQLite, "SELECT * FROM t INDEXED BY s.ix", "select([star()], from={[table(hints=[INDEXED BY s.ix], name=t)]})"},
      {DialectType::SQLite, "SELECT * FROM t NOT INDEXED", "select([star()], from={[table(hints=[NOT INDEXED], name=t)]})"},
      {DialectType::SQLite, "SELECT * FROM t INDEXED ix", "Parse error at line 1, column 27: Expected By, got Var ('ix') near [FROM t INDEXED ix]"},
  };
  expect_cases(cases);
  // PRIMARY is a keyword elsewhere in SQL but here names an index, so the index list has to accept
  // it as a plain name.
  static constexpr ParseCase reshaped[] = {
      {MY, "SELECT * FROM t USE INDEX (PRIMARY)", "select([star()], from={[table(hints=[index_table_hint(USE, [PRIMARY])], name=t)]})"},
  };
  expect_trees(reshaped);
}

// Each clause wraps what stands before it, so PIVOT followed by UNPIVOT prints as
// unpivot(pivot(table)). An alias before PIVOT stays on the table, and one after its closing
// parenthesis, with its columns, goes to the pivot. After a join condition there is no single
// source to wrap, so the pivot hangs on the join with NULL in the source's place.
TEST(PivotClauses, PivotAndUnpivotBodies) {
  // The comma between the last aggregate and FOR is optional, and a body with no aggregate is
  // accepted. Without FOR, as in SUM(a) c IN (1), the word c is consumed after the aggregate, so
  // the error appears at IN rather than at c. An IN without parentheses stores its name in query
  // and sets is_field. For several UNPIVOT values, (va, vb) puts va in value_column and vb in
  // extra_value_columns, and a flag records the parentheses.
  static constexpr ParseCase cases[] = {
      {SF, "SELECT * FROM t PIVOT (SUM(a) AS s, AVG(b) 'avg' FOR c IN (1, 2))", "select([star()], from={[pivot(table(name=t), [alias(sum(a, name=SUM), alias=s), alias(avg(b, name=AVG), alias=avg)], fields=[in(c, [1, 2])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a), FOR c IN (1))", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [1])])]})"},
      {SF, "SELECT * FROM t PIVOT (FOR c IN (1))", "select([star()], from={[pivot(table(name=t), fields=[in(c, [1])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (1, 2,))", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [1, 2])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (ANY ORDER BY c))", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [pivot_any(order_by([{c}]))])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (ANY))", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [pivot_any()])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (SELECT x FROM u))", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [select([x], from={[table(name=u)]})])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN ('x' AS))", "Parse error at line 1, column 48: Expected expression after AS in PIVOT/UNPIVOT IN clause"},
      {DUCK, "SELECT * FROM t PIVOT (SUM(a) FOR c IN col_list)", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, is_field=true, query=col_list)])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (1) DEFAULT ON NULL (0) GROUP BY ALL x, y WITH TOTALS)", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], default_on_null=0, fields=[in(c, [1])], group=group([x, y], all=true, totals=TRUE))]})"},
      {SF, "SELECT * FROM t AS a PIVOT (SUM(v) FOR c IN (1)) AS p (x, y)", "select([star()], from={[pivot(table(alias=a, alias_explicit_as=true, name=t), [sum(v, name=SUM)], alias=p, alias_columns=[x, y], fields=[in(c, [1])])]})"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (1)) UNPIVOT (v FOR n IN (x, y))", "select([star()], from={[unpivot(pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [1])]), columns=[x, y], name_column=n, value_column=v)]})"},
      {SF, "SELECT * FROM t UNPIVOT ((va, vb) FOR n IN ((a, b) AS p, (c, d) AS q))", "select([star()], from={[unpivot(table(name=t), columns=[pivot_alias(tuple([a, b]), alias=p), pivot_alias(tuple([c, d]), alias=q)], extra_value_columns=[vb], name_column=n, value_column=va, value_column_parenthesized=true)]})"},
      {SF, "SELECT * FROM t UNPIVOT (v FOR n IN ((a)))", "select([star()], from={[unpivot(table(name=t), columns=[paren(a)], name_column=n, value_column=v)]})"},
      {SF, "SELECT * FROM t UNPIVOT (v FOR n IN (a AS))", "Parse error at line 1, column 43: Expected expression after AS in UNPIVOT IN clause"},
      {SF, "SELECT * FROM t PIVOT (SUM(a) c IN (1))", "Parse error at line 1, column 35: Expected For, got In ('IN') near [a) c IN (1)]"},
      // Each pivot column is written with its own FOR; a PIVOT after a join's condition pivots the
      // joined rows and is written after it.
      {SF, "SELECT * FROM t PIVOT (SUM(a) FOR c IN (1) FOR d IN (2))", "select([star()], from={[pivot(table(name=t), [sum(a, name=SUM)], fields=[in(c, [1]), in(d, [2])])]})"},
      {SF, "SELECT * FROM a JOIN b ON a.x = b.x PIVOT (SUM(v) FOR c IN (1))", "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Inner, nesting_group=0, on=eq(a.x, b.x), pivots=[pivot(NULL, [sum(v, name=SUM)], fields=[in(c, [1])])]}])"},
  };
  expect_cases(cases);
  // INCLUDE NULLS stands between UNPIVOT and its parentheses. The alias 'B' stays a string literal
  // here, quotes included, unlike the alias 'avg' of a PIVOT aggregate, which becomes the plain
  // name avg.
  static constexpr ParseCase reshaped[] = {
      {SF, "SELECT * FROM t UNPIVOT INCLUDE NULLS (v FOR n IN (a, b AS 'B'))", "select([star()], from={[unpivot(table(name=t), columns=[a, pivot_alias(b, alias='B')], include_nulls=true, name_column=n, value_column=v)]})"},
  };
  expect_trees(reshaped);
}

// The statement form has its own layout: the ON items are the pivot's expressions, the aggregates
// go to using, and the source is read as an expression, so a table prints as cities and not as
// table(name=cities). UNPIVOT gives the same pivot node with unpivot=true, so code that handles
// the node has to look at that flag.
TEST(PivotStatement, OnUsingIntoAndGroupBy) {
  // Either ON or USING is enough, but a keyword that is present needs an item: in PIVOT t ON USING
  // SUM(x) the error is at USING, since it is not taken as the ON item. A comma left before GROUP
  // BY is dropped. INTO may leave out NAME, and then NULL holds the name's place ahead of the
  // value list, so VALUE va, vb still gives both values.
  static constexpr ParseCase cases[] = {
      {DUCK, "PIVOT cities ON year USING SUM(population)", "pivot(cities, [year], using=[sum(population, name=SUM)])"},
      {DUCK, "PIVOT (SELECT * FROM t) ON y USING SUM(x)", "pivot(subquery(select([star()], from={[table(name=t)]})), [y], using=[sum(x, name=SUM)])"},
      {DUCK, "PIVOT t ON y IN (2000, 2010) USING SUM(x)", "pivot(t, [in(y, [2000, 2010])], using=[sum(x, name=SUM)])"},
      {DUCK, "PIVOT t USING SUM(x) GROUP BY c", "pivot(t, group=group([c]), using=[sum(x, name=SUM)])"},
      {DUCK, "PIVOT_WIDER t ON y USING SUM(x)", "pivot(t, [y], using=[sum(x, name=SUM)])"},
      {DUCK, "UNPIVOT t ON a, b INTO NAME k VALUE v", "pivot(t, [a, b], into=unpivot_columns(k, [v]), unpivot=true)"},
      {DUCK, "UNPIVOT t ON a INTO VALUE va, vb", "pivot(t, [a], into=unpivot_columns(NULL, [va, vb]), unpivot=true)"},
      {DUCK, "UNPIVOT t ON a INTO", "Parse error at line 1, column 20: Expected NAME or VALUE after INTO"},
      {DUCK, "PIVOT t ON y AS", "Parse error at line 1, column 16: Expected identifier, got end of input"},
      {DUCK, "PIVOT t ON y USING SUM(x), GROUP BY c", "pivot(t, [y], group=group([c]), using=[sum(x, name=SUM)])"},
      // Without ON or USING items there is nothing to write the statement from.
      {DUCK, "PIVOT t", "Parse error at line 1, column 8: Expected ON or USING in PIVOT statement"},
      {DUCK, "PIVOT t GROUP BY c", "Parse error at line 1, column 14: Expected ON or USING in PIVOT statement"},
      {DUCK, "PIVOT t ON USING SUM(x)", "Parse error at line 1, column 17: Expected expression after ON in PIVOT statement"},
      {DUCK, "PIVOT t ON y USING", "Parse error at line 1, column 19: Expected expression after USING in PIVOT statement"},
  };
  expect_cases(cases);
  // The wrapping order matters: the cast encloses the aggregate and the alias encloses the cast,
  // so total names the converted value. integer_spelling records that the type was written
  // INTEGER, because the type itself is stored as int.
  static constexpr ParseCase reshaped[] = {
      {DUCK, "PIVOT t ON y AS yr USING SUM(x)::INTEGER AS total GROUP BY c", "pivot(t, [alias(y, alias=yr)], group=group([c]), using=[alias(cast(sum(x, name=SUM), double_colon_syntax=true, to={data_type=int, integer_spelling=true}), alias=total)])"},
  };
  expect_trees(reshaped);
}

// Each clause may be absent, and empty parentheses give a node with just its table. The order is
// fixed: the reader does not go back to an earlier clause, so PARTITION BY after ORDER BY is met
// where the closing parenthesis is due, and the error names that token. The alias after the
// closing parenthesis belongs to match_recognize, not to the table.
TEST(MatchRecognize, ClausesInTheirOrder) {
  // The pattern is kept as text with its spacing made uniform: no blank before a quantifier or an
  // opening parenthesis, so A B * becomes A B* and A (B) becomes A(B), while (A) B keeps its
  // blank. Its parentheses nest and must balance before the clause ends. FINAL before a measure is
  // stored as that measure's window_frame. SKIP TO needs NEXT ROW, FIRST or LAST, so a bare symbol
  // after TO is an error at the symbol.
  static constexpr ParseCase cases[] = {
      {SF, "SELECT * FROM t MATCH_RECOGNIZE ()", "select([star()], from={[match_recognize(table(name=t))]})"},
      {SF,
       "SELECT * FROM t MATCH_RECOGNIZE (PARTITION BY a ORDER BY b MEASURES FINAL COUNT(*) AS c, y ONE ROW PER MATCH "
       "AFTER MATCH SKIP PAST LAST ROW PATTERN (A B+ (C | D)*) DEFINE A AS x > 0, B AS x < 0) AS m",
       "select([star()], from={[match_recognize(table(name=t), after=PastLastRow, alias=m, alias_explicit_as=true, "
       "define=[[A, gt(x, 0)], [B, lt(x, 0)]], measures=[{alias(count(original_name=COUNT, star=true), alias=c), "
       "window_frame=Final}, {y}], order_by=[{b}], partition_by=[a], pattern=A B+(C | D)*, rows=OneRowPerMatch)]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (ALL ROWS PER MATCH PATTERN (A))", "select([star()], from={[match_recognize(table(name=t), pattern=A, rows=AllRowsPerMatch)]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (ALL ROWS PER MATCH SHOW EMPTY MATCHES)", "select([star()], from={[match_recognize(table(name=t), rows=AllRowsPerMatchShowEmptyMatches)]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (ALL ROWS PER MATCH WITH TIES)", "Parse error at line 1, column 62: Expected UNMATCHED ROWS after WITH"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (ONE ROWS PER MATCH)", "Parse error at line 1, column 42: Expected ROW after ONE"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (AFTER MATCH SKIP TO NEXT ROW)", "select([star()], from={[match_recognize(table(name=t), after=ToNextRow)]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (AFTER MATCH SKIP TO LAST b)", "select([star()], from={[match_recognize(table(name=t), after={ToLast=b})]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (AFTER MATCH SKIP TO b)", "Parse error at line 1, column 55: Expected NEXT ROW, FIRST x, or LAST x after TO"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (AFTER MATCH SKIP", "Parse error at line 1, column 50: Expected PAST LAST ROW or TO ... after AFTER MATCH SKIP"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (PATTERN (A B *))", "select([star()], from={[match_recognize(table(name=t), pattern=A B*)]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (PATTERN ((A) B))", "select([star()], from={[match_recognize(table(name=t), pattern=(A) B)]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (PATTERN (A (B)))", "select([star()], from={[match_recognize(table(name=t), pattern=A(B))]})"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (PATTERN (A B", "Parse error at line 1, column 46: Unclosed parenthesis in PATTERN clause"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (DEFINE A AS x > 0 B AS x < 0)", "Parse error at line 1, column 53: Expected RParen, got Var ('B') near [x > 0 B AS x <]"},
      {SF, "SELECT * FROM t MATCH_RECOGNIZE (ORDER BY b PARTITION BY a)", "Parse error at line 1, column 54: Expected RParen, got Partition ('PARTITION') near [ORDER BY b PARTITION BY a)]"},
  };
  expect_cases(cases);
}

// The shape of the alias decides which node owns it. A name with plain columns wraps the function
// in an alias, but one typed column list changes the result to a tuple of the function and a
// table_alias with column definitions. Code that looks for the alias of a FROM function therefore
// meets two shapes.
TEST(TableAliases, TypedColumnsAndOwners) {
  // A list without a name, AS (a, b), still gives an alias node, with a blank name and its
  // column_aliases. For parenthesized joins a plain alias is stored on the joined_table itself;
  // adding a column list, as in AS j (x), moves the alias to a node around it, where the explicit
  // AS is recorded as well.
  static constexpr ParseCase cases[] = {
      {PG, "SELECT * FROM F(x) AS t (a INT, b TEXT)", "select([star()], from={[tuple([function([x], name=F), table_alias(t, columns=[column_def(data_type={data_type=int}, name=a), column_def(data_type=data_type(text), name=b)])])]})"},
      {PG, "SELECT * FROM F(x) AS t (a, b)", "select([star()], from={[alias(function([x], name=F), alias=t, alias_explicit_as=true, alias_keyword=AS, column_aliases=[a, b])]})"},
      {PG, "SELECT * FROM F(x) AS (a, b)", "select([star()], from={[alias(function([x], name=F), alias=, column_aliases=[a, b])]})"},
      {G, "SELECT * FROM (a JOIN b ON p) AS j", "select([star()], from={[joined_table(table(name=a), alias=j, joins=[{table(name=b), kind=Inner, nesting_group=0, on=p}])]})"},
      {G, "SELECT * FROM (a JOIN b ON p) AS j (x)", "select([star()], from={[alias(joined_table(table(name=a), joins=[{table(name=b), kind=Inner, nesting_group=0, on=p}]), alias=j, alias_explicit_as=true, alias_keyword=AS, column_aliases=[x])]})"},
  };
  expect_cases(cases);
}

// With two numbers the first is the offset, so LIMIT 1, 2 BY a, b gives limit 2 and offset 1.
// LIMIT BY fills the limit and offset fields, and a second LIMIT goes to fetch instead, which
// carries a count alone. That is why each way of giving it more is refused at the token that adds
// it: the comma, OFFSET or WITH.
TEST(ClickHouseTail, LimitBySettingsFormatAndParameters) {
  // SETTINGS and FORMAT may come in either order and print the same tree, but a second SETTINGS is
  // left over as an unexpected token. FORMAT takes one name, so Null is kept as written rather
  // than as the NULL value, and data after the name, such as 1,2,3, is an error at its first
  // token. A query parameter used as a table goes to identifier_func and leaves the table's name
  // blank; it needs a type after the colon, with that type's parentheses closed before the brace.
  static constexpr ParseCase cases[] = {
      {CH, "SELECT a FROM t LIMIT 1 BY a", "select([a], from={[table(name=t)]}, limit={1}, limit_by=[a])"},
      {CH, "SELECT a FROM t LIMIT 1, 2 BY a, b", "select([a], from={[table(name=t)]}, limit={2}, limit_by=[a, b], offset={1})"},
      {CH, "SELECT a FROM t LIMIT 1 BY", "Parse error at line 1, column 27: Expected expression after LIMIT BY"},
      // The overall LIMIT after LIMIT BY is the query's FETCH; its offset and ties have no place.
      {CH, "SELECT a FROM t LIMIT 2 BY x LIMIT 10", "select([a], fetch={count=10, direction=FIRST, rows=true}, from={[table(name=t)]}, limit={2}, limit_by=[x])"},
      {CH, "SELECT a FROM t ORDER BY a LIMIT 1, 2 BY x LIMIT 10 SETTINGS max_threads = 1", "select([a], fetch={count=10, direction=FIRST, rows=true}, from={[table(name=t)]}, limit={2}, limit_by=[x], offset={1}, order_by={[{a}]}, settings=[eq(max_threads, 1)])"},
      {CH, "SELECT a FROM t LIMIT 2 BY x LIMIT 10 OFFSET 3", "Parse error at line 1, column 45: An offset or WITH TIES on the LIMIT after LIMIT BY is not supported"},
      {CH, "SELECT a FROM t LIMIT 2 BY x LIMIT 3, 10", "Parse error at line 1, column 38: An offset or WITH TIES on the LIMIT after LIMIT BY is not supported"},
      {CH, "SELECT a FROM t LIMIT 2 BY x LIMIT 10 WITH TIES", "Parse error at line 1, column 43: An offset or WITH TIES on the LIMIT after LIMIT BY is not supported"},
      {CH, "SELECT a FROM t SETTINGS max_threads = 8, use_cache = 0 FORMAT JSON", "select([a], format=JSON, from={[table(name=t)]}, settings=[eq(max_threads, 8), eq(use_cache, 0)])"},
      {CH, "SELECT a FROM t FORMAT JSON SETTINGS a = 1", "select([a], format=JSON, from={[table(name=t)]}, settings=[eq(a, 1)])"},
      {CH, "SELECT a FROM t FORMAT Null", "select([a], format=Null, from={[table(name=t)]})"},
      {CH, "SELECT a FROM t FORMAT CSV 1,2,3", "Parse error at line 1, column 29: Unexpected text after FORMAT name"},
      {CH, "SELECT a FROM t SETTINGS a = 1 SETTINGS b = 2", "Parse error at line 1, column 40: Invalid expression / Unexpected token"},
      {CH, "SELECT a FROM {tbl:Identifier}", "select([a], from={[table(identifier_func=parameter(Identifier, name=tbl, style=Brace), name=)]})"},
      {CH, "SELECT a FROM {tbl:}", "Parse error at line 1, column 21: Expected } in ClickHouse query parameter"},
      {CH, "SELECT a FROM {tbl:Array(UInt8}", "Parse error at line 1, column 32: Expected } in ClickHouse query parameter"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
