// SELECT: head, projection aliases and comments, FROM items, table factors and joins.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// The quantifier and the row limit may come in either order and give the same tree, so SELECT TOP
// 5 DISTINCT a and SELECT DISTINCT TOP 5 a share one expectation. ALL is read and leaves no field,
// which makes SELECT ALL a equal to a plain select. DISTINCTROW is stored as distinct=true, so the
// tree does not tell it from DISTINCT.
TEST(SelectHead, QuantifiersTopHintsAndTargets) {
  // Several words are keywords only in the right place or dialect. TOP followed by a dot is a
  // qualifier, as in TOP.x; UNIQUE is a quantifier for Oracle but a column with alias a under G;
  // sql_cache is likewise a column under MY, while sql_no_cache is a modifier, stored in upper
  // case. INTO has two shapes: one target fills the first slot with a table, while x, y leaves
  // that slot NULL and puts both targets in a list. BULK COLLECT keeps its target as a plain name,
  // not a table.
  static constexpr ParseCase cases[] = {
      {G, "SELECT 1", "select([1])"},
      {G, "SELECT TOP 5 DISTINCT a", "select([a], distinct=true, top={5})"},
      {G, "SELECT DISTINCT TOP 5 a", "select([a], distinct=true, top={5})"},
      {G, "SELECT TOP 5 PERCENT WITH TIES a", "select([a], top={5, percent=true, with_ties=true})"},
      {G, "SELECT TOP (10) a", "select([a], top={10, parenthesized=true})"},
      {G, "SELECT TOP (SELECT 1) a", "select([a], top={subquery(select([1])), parenthesized=true})"},
      {G, "SELECT TOP.x FROM t", "select([TOP.x], from={[table(name=t)]})"},
      {G, "SELECT ALL a", "select([a])"},
      {G, "SELECT UNIQUE a", "select([alias(UNIQUE, alias=a)])"},
      {DialectType::Oracle, "SELECT UNIQUE a", "select([a], distinct=true)"},
      {G, "SELECT DISTINCT ON (a, b) a, b, c", "select([a, b, c], distinct=true, distinct_on=[a, b])"},
      {G, "SELECT DISTINCTROW a", "select([a], distinct=true)"},
      {MY, "select sql_no_cache high_priority a", "select([a], operation_modifiers=[SQL_NO_CACHE, HIGH_PRIORITY])"},
      {MY, "select sql_cache a", "select([alias(sql_cache, alias=a)])"},
      {G, "SELECT AS STRUCT a, b", "select([a, b], kind=STRUCT)"},
      {G, "SELECT a INTO t FROM s", "select([a], from={[table(name=s)]}, into={table(name=t)})"},
      {G, "SELECT a INTO TEMP t", "select([a], into={table(name=t), temporary=true})"},
      {G, "SELECT a INTO UNLOGGED t", "select([a], into={table(name=t), unlogged=true})"},
      {G, "SELECT a, b INTO x, y FROM s", "select([a, b], from={[table(name=s)]}, into={NULL, [table(name=x), y]})"},
      {G, "SELECT a BULK COLLECT INTO x FROM t", "select([a], from={[table(name=t)]}, into={x, bulk_collect=true})"},
      {DialectType::Redshift, "SELECT a, b EXCLUDE c FROM t", "select([a, b], exclude=[c], from={[table(name=t)]})"},
      {DialectType::Redshift, "SELECT a, b EXCLUDE (c, d FROM t", "select([a, b], exclude=[c, d], from={[table(name=t)]})"},
      {DialectType::Oracle, "SELECT /*+ FULL(t) */ a FROM t", "select([a], from={[table(name=t)]}, hint={[{Raw=FULL(t)}]})"},
  };
  expect_cases(cases);
}

// Text that no reading of a query keeps is refused, not dropped.
TEST(SelectHead, NothingSelectedOrTwoRowLimits) {
  // The empty-list errors point past the token found where an expression was due: FROM ends at
  // column 11, giving 12. In SELECT TOP 10 the number is already spent as the row count, so the
  // input ends with nothing selected. The check for two row limits runs after the second one has
  // been read: with LIMIT 10 the error is at column 24, past the 10, and with FETCH it is at
  // column 71, past ONLY. The message names whichever clause met TOP.
  static constexpr ParseCase cases[] = {
      {G, "SELECT FROM t", "Parse error at line 1, column 12: Expected expression after SELECT"},
      {G, "SELECT TOP 10", "Parse error at line 1, column 14: Expected expression after SELECT"},
      {DialectType::Oracle, "SELECT TOP 10  LIMIT 10", "Parse error at line 1, column 21: Expected expression after SELECT"},
      {DialectType::ClickHouse, "SELECT", "Parse error at line 1, column 7: Expected expression after SELECT"},
      {G, "SELECT TOP 5 a LIMIT 10", "Parse error at line 1, column 24: TOP and LIMIT cannot be combined in the same query"},
      {DialectType::TSQL, "SELECT TOP 5 a FROM t ORDER BY a OFFSET 0 ROWS FETCH NEXT 10 ROWS ONLY",
       "Parse error at line 1, column 71: TOP and FETCH cannot be combined in the same query"},
  };
  expect_cases(cases);
}

// The same text can be an alias in one dialect and something else in another, so a change to alias
// rules has to be tried against each of them. PostgreSQL accepts an empty select list, which the
// table of refused heads above rejects for G, and it refuses a string after AS, which DUCK takes
// as a quoted alias. An empty string after AS gives DUCK no alias node at all.
TEST(SelectProjection, AliasesAndListEnds) {
  // Two rows show a clause word winning over the alias. Under G, a limit starts a LIMIT clause,
  // and FROM is then unexpected as its value. Under CH, format starts the FORMAT clause, which
  // takes FROM as the format's name, so the complaint comes at t, column 23. A trailing comma is
  // fine before FROM for both SF and G, but before HAVING just SF lets the list end. The DUCK
  // prefix form x: 1 + 2 sets the alias without alias_explicit_as, and it takes a single name, so
  // t.x: 1 stops at the colon.
  static constexpr ParseCase cases[] = {
      {DialectType::PostgreSQL, "SELECT FROM t", "select(from={[table(name=t)]})"},
      {MY, "SELECT a b, c AS d, e 'f' FROM t",
       "select([alias(a, alias=b), alias(c, alias=d, alias_explicit_as=true), alias(e, alias=\"f\")], from={[table(name=t)]})"},
      // PostgreSQL reads a name before a string as the string's type, never as its alias.
      {DialectType::PostgreSQL, "SELECT e 'f' FROM t", "select([cast('f', to={data_type=custom, name=e})], from={[table(name=t)]})"},
      {DialectType::PostgreSQL, "SELECT a AS 'x' FROM t", "Parse error at line 1, column 16: Expected identifier, got String"},
      {DUCK, "SELECT a AS 'x' FROM t", "select([alias(a, alias=\"x\", alias_explicit_as=true)], from={[table(name=t)]})"},
      {DUCK, "SELECT a AS '' FROM t", "select([a], from={[table(name=t)]})"},
      {G, "SELECT a AS (x, y) FROM t", "select([alias(a, alias=, alias_explicit_as=true, column_aliases=[x, y])], from={[table(name=t)]})"},
      {G, "SELECT a AS (x, y FROM t", "select([alias(a, alias=, alias_explicit_as=true, column_aliases=[x, y])], from={[table(name=t)]})"},
      {CH, "select a as b", "select([alias(a, alias=b, alias_explicit_as=true, alias_keyword=as)])"},
      {DialectType::Spark, "SELECT a limit FROM t", "select([alias(a, alias=limit)], from={[table(name=t)]})"},
      {G, "SELECT a limit FROM t", "Parse error at line 1, column 20: Unexpected token: From"},
      {G, "SELECT a format FROM t", "select([alias(a, alias=format)], from={[table(name=t)]})"},
      {CH, "SELECT a format FROM t", "Parse error at line 1, column 23: Unexpected text after FORMAT name"},
      {G, "SELECT a window FROM t", "select([alias(a, alias=window)], from={[table(name=t)]})"},
      {DUCK, "SELECT x: 1 + 2", "select([alias(add(1, 2), alias=x)])"},
      {DUCK, "SELECT t.x: 1", "Parse error at line 1, column 12: Invalid expression / Unexpected token"},
      {SF, "SELECT a, b, FROM t", "select([a, b], from={[table(name=t)]})"},
      {G, "SELECT a, b, FROM t", "select([a, b], from={[table(name=t)]})"},
      {SF, "SELECT a, b, HAVING x", "select([a, b], having={x})"},
      {G, "SELECT a, b, HAVING x", "Parse error at line 1, column 20: Unexpected token: Having"},
      {G, "SELECT * AS x", "Parse error at line 1, column 12: Invalid expression / Unexpected token"},
  };
  expect_cases(cases);
}

// A comment belongs to the item it touches, and where it is stored depends on the node. A column
// has a trailing_comments field of its own; a literal has none, so the number 1 is wrapped in an
// annotated node that carries the comment. A comment directly after SELECT belongs to no item and
// goes to post_select_comments.
TEST(SelectProjection, ItemComments) {
  // In the second row the comment stands before the 1, on a new line after the comma, yet it ends
  // up in that item's trailing_comments; the tree does not record which side it was on. In the
  // last row the comment comes before AS, so it sits on the inner column and not on the alias
  // around it.
  static constexpr ParseCase cases[] = {
      {G, "SELECT /* lead */ a, 1 /* one */, b /* bee */", "select([a, annotated(1, trailing_comments=[/* one */]), column(name=b, trailing_comments=[/* bee */])], post_select_comments=[/* lead */])"},
      {G, "SELECT a,\n/* lead */ 1", "select([a, annotated(1, trailing_comments=[/* lead */])])"},
      {G, "SELECT a /* c */ AS x", "select([alias(column(name=a, trailing_comments=[/* c */]), alias=x, alias_explicit_as=true)])"},
  };
  expect_cases(cases);
}

// The star's own modifiers are fields of the star node, while each APPLY wraps what came before
// it, so the first function written is the innermost: APPLY toString APPLY length is
// apply(apply(star(), toString), length). This is why the order is strict: EXCEPT, then REPLACE,
// then APPLY fits the tree, but an EXCEPT after APPLY, after REPLACE, after COLUMNS(...) or after
// another EXCEPT has no field to go to.
TEST(SelectProjection, StarsAndClickHouseModifiers) {
  // Without parentheses the dialects differ on the comma. CH reads EXCEPT a, b as two excluded
  // names, while SF ends EXCLUDE at a and makes b the next projection. REPLACE without parentheses
  // is likewise taken by CH and refused by SF. An excluded name may have one qualifier: t.a
  // passes, and t.a.b stops at its second dot, column 22, reported as 23. CH also lets a star be
  // an operand, as in * = 1, and in * ILIKE 'a%' EXCEPT (x) the EXCEPT after the pattern still
  // lands on the star inside.
  static constexpr ParseCase cases[] = {
      {G, "SELECT * EXCEPT (a) FROM t", "select([star(except=[a])], from={[table(name=t)]})"},
      {G, "SELECT * EXCLUDE (t.a, 'b')", "select([star(except=[t.a, b])])"},
      {G, "SELECT * EXCLUDE (t.a.b)", "Parse error at line 1, column 23: Expected RParen, got Dot ('.') near [t.a.b)]"},
      {CH, "SELECT * EXCEPT a, b", "select([star(except=[a, b])])"},
      {SF, "SELECT * EXCLUDE a, b", "select([star(except=[a]), b])"},
      {G, "SELECT * REPLACE (a + 1 AS a, 2 AS b)", "select([star(replace=[{add(a, 1), alias=a}, {2, alias=b}])])"},
      {SF, "SELECT * REPLACE a + 1 AS a", "Parse error at line 1, column 19: Expected LParen after REPLACE"},
      {CH, "SELECT * REPLACE a + 1 AS a", "select([star(replace=[{add(a, 1), alias=a}])])"},
      {G, "SELECT * RENAME a AS b", "select([star(rename=[[a, b]])])"},
      {G, "SELECT * RENAME (a AS b) EXCLUDE (c)", "Parse error at line 1, column 33: Invalid expression / Unexpected token"},
      {CH, "SELECT * APPLY(toString)", "select([apply(star(), toString)])"},
      {CH, "SELECT * APPLY toString APPLY length", "select([apply(apply(star(), toString), length)])"},
      // A transformer list the tree has no place for is refused, never dropped.
      {CH, "SELECT * APPLY(f) EXCEPT (a)",
       "Parse error at line 1, column 25: EXCEPT or REPLACE here is not supported: write it once, directly after the star"},
      {CH, "SELECT COLUMNS('^a') EXCEPT (a1) REPLACE (a2 + 1 AS a2) APPLY(max)",
       "Parse error at line 1, column 28: EXCEPT or REPLACE here is not supported: write it once, directly after the star"},
      {CH, "SELECT t.* EXCEPT (a) EXCEPT (b) FROM t",
       "Parse error at line 1, column 29: EXCEPT or REPLACE here is not supported: write it once, directly after the star"},
      {CH, "SELECT * REPLACE (a + 1 AS a) EXCEPT (b)",
       "Parse error at line 1, column 37: EXCEPT or REPLACE here is not supported: write it once, directly after the star"},
      {CH, "SELECT * EXCEPT (b) REPLACE (a + 1 AS a) APPLY(max)",
       "select([apply(star(except=[b], replace=[{add(a, 1), alias=a}]), max)])"},
      {CH, "SELECT t.* EXCEPT (a) APPLY(f) FROM t", "select([apply(star(except=[a], table=t), f)], from={[table(name=t)]})"},
      {CH, "SELECT COLUMNS('^a') APPLY(max)", "select([apply(function(['^a'], name=COLUMNS), max)])"},
      {DUCK, "SELECT *COLUMNS('a') + 1 AS x", "select([alias(add(columns('a', unpack=TRUE), 1), alias=x, alias_explicit_as=true)])"},
      {CH, "SELECT * = 1", "select([eq(star(), 1)])"},
      {CH, "SELECT * IS NOT NULL", "select([not(is(star(), NULL))])"},
      {CH, "SELECT * LIKE 'a%'", "select([like(star(), 'a%')])"},
      {CH, "SELECT * ILIKE 'a%' EXCEPT (x)", "select([i_like(star(except=[x]), 'a%')])"},
  };
  expect_cases(cases);
}

// Short rows that reach the clauses after FROM one at a time, so a failure here points at a single
// clause. The clause combinations and their order are covered in select_clauses_test.cpp.
TEST(SelectBody, ClausesThisBuildReads) {
  // WITH TOTALS and WITH ROLLUP need no GROUP BY before them: the parser still creates a group_by,
  // holding just totals=true in the first case and a rollup() entry as well in the second. The
  // original_name=count field keeps the function's spelling as typed. In UNION the set operation
  // becomes the root, with the two selects as its operands.
  static constexpr ParseCase cases[] = {
      {G, "SELECT a FROM t WHERE b = 1", "select([a], from={[table(name=t)]}, where_clause={eq(b, 1)})"},
      {CH, "SELECT a FROM t PREWHERE b", "select([a], from={[table(name=t)]}, prewhere=b)"},
      {G, "SELECT a FROM t HAVING x", "select([a], from={[table(name=t)]}, having={x})"},
      {G, "SELECT a FROM t QUALIFY x", "select([a], from={[table(name=t)]}, qualify={x})"},
      {G, "SELECT a FROM t OFFSET 5 ROWS", "select([a], from={[table(name=t)]}, offset={5, rows=true})"},
      {CH, "SELECT count() FROM t WITH TOTALS", "select([count(original_name=count)], from={[table(name=t)]}, group_by={totals=true})"},
      {CH, "SELECT 1 FROM t WITH ROLLUP WITH TOTALS", "select([1], from={[table(name=t)]}, group_by={[rollup()], totals=true})"},
      {DialectType::TSQL, "SELECT a FROM t FOR BROWSE", "select([a], from={[table(name=t)]}, option=FOR BROWSE)"},
      {G, "SELECT a FROM t GROUP BY a", "select([a], from={[table(name=t)]}, group_by={[a]})"},
      {G, "SELECT 1 UNION SELECT 2", "union(select([1]), select([2]))"},
  };
  expect_cases(cases);
}

// A table name has up to three fields, so names of other lengths need a rule. db..t keeps the
// empty schema, printed as schema=, which differs from having no schema. For a.b.c.d the last two
// parts are joined into the name c.d, and a fifth part is refused at its dot, column 22, reported
// as 23. In the BQ row INFORMATION_SCHEMA.TABLES becomes one quoted name, and TABLES is added as
// an alias that the SQL never wrote.
TEST(SelectFrom, TableFactorsAndNames) {
  // A string in FROM is a quoted table name, but under SF one that starts with @ is a stage, split
  // at the first slash into name and path and marked quoted=true. Of the stage options,
  // FILE_FORMAT keeps its value as a literal with quotes, while PATTERN keeps the bare text and is
  // left unset when its value is no string, as with PATTERN => 1. When the input ends right after
  // FROM, the message names FROM itself as the token it got, since nothing follows it.
  static constexpr ParseCase cases[] = {
      {G, "SELECT * FROM a, b, WHERE x > 1", "select([star()], from={[table(name=a), table(name=b)]}, where_clause={gt(x, 1)})"},
      {G, "SELECT * FROM db..t", "select([star()], from={[table(catalog=db, name=t, schema=)]})"},
      {G, "SELECT * FROM a.b.c.d", "select([star()], from={[table(catalog=a, name=c.d, schema=b)]})"},
      {G, "SELECT * FROM a.b.c.d.e", "Parse error at line 1, column 23: Invalid expression / Unexpected token"},
      {BQ, "SELECT * FROM ds.*", "select([star()], from={[table(name=*, schema=ds)]})"},
      {BQ, "SELECT * FROM ds.events_*", "select([star()], from={[table(name=events_*, schema=ds)]})"},
      {DUCK, "SELECT * FROM x: t", "select([star()], from={[table(alias=x, alias_explicit_as=true, name=t)]})"},
      {CH, "SELECT * FROM values", "select([star()], from={[table(name=values)]})"},
      {G, "SELECT * FROM 'data.csv'", "select([star()], from={[table(name=\"data.csv\")]})"},
      {SF, "SELECT * FROM '@stage/dir/f.csv'", "select([star()], from={[stage_reference(name=@stage, path=/dir/f.csv, quoted=true)]})"},
      {SF, "SELECT * FROM @~/staged", "select([star()], from={[stage_reference(name=@~, path=/staged)]})"},
      {SF, "SELECT * FROM @%tbl", "select([star()], from={[stage_reference(name=@%tbl)]})"},
      {SF, "SELECT * FROM @db.sch.stg (FILE_FORMAT => 'f', PATTERN => '.*[.]csv')",
       "select([star()], from={[stage_reference(file_format='f', name=@db.sch.stg, pattern=.*[.]csv)]})"},
      {SF, "SELECT * FROM @s (PATTERN => 1)", "select([star()], from={[stage_reference(name=@s)]})"},
      {G, "SELECT * FROM {tbl}", "select([star()], from={[parameter(name=tbl, style=Brace)]})"},
      {G, "SELECT * FROM ${tbl:default}", "select([star()], from={[parameter(default, name=tbl, style=DollarBrace)]})"},
      {G, "SELECT * FROM ${1}", "Parse error at line 1, column 18: Expected identifier after ${"},
      {G, "SELECT * FROM )", "Parse error at line 1, column 16: Expected table name or subquery, got RParen"},
      {G, "SELECT * FROM", "Parse error at line 1, column 14: Expected table name or subquery, got From"},
      {CH, "SELECT * FROM union x", "select([star()], from={[table(alias=x, name=union)]})"},
      {MY, "SELECT * FROM 1abc", "select([star()], from={[table(name=1abc)]})"},
      {MY, "SELECT * FROM 1", "Parse error at line 1, column 16: Expected table name or subquery, got Number"},
      {G, "SELECT * FROM ONLY t", "select([star()], from={[table(name=t, only=true)]})"},
      {G, "SELECT * FROM t *", "select([star()], from={[table(name=t)]})"},
      {G, "SELECT * FROM UNPIVOT c.o AS v AT k", "select([star()], from={[pivot(c.o, alias=v AT k, unpivot=true)]})"},
      {DUCK, "SELECT * FROM (SELECT 1) AS s",
       "select([star()], from={[subquery(select([1]), alias=s, alias_explicit_as=true, alias_keyword=AS)]})"},
      {CH, "SELECT * FROM (SELECT 1, 2) (a, b)", "select([star()], from={[subquery(select([1, 2]), column_aliases=[a, b])]})"},
      {BQ, "SELECT * FROM proj.INFORMATION_SCHEMA.TABLES",
       "select([star()], from={[table(alias=TABLES, alias_explicit_as=true, name=\"INFORMATION_SCHEMA.TABLES\", schema=proj)]})"},
      {G, "SELECT * FROM t AS a AT i", "select([star()], from={[at_index(alias(t, alias=a), i)]})"},
      {G, "SELECT * FROM db.t AS a AT i", "select([star()], from={[at_index(alias(db.t, alias=a), i)]})"},
  };
  // AT turns the table factor into an expression: the name and its alias become alias(t, alias=a)
  // inside at_index, so code that looks for a table node in the from list will not find one there.
  expect_cases(cases);
}

// An alias without AS is accepted when the word can't start a clause in that dialect, so the same
// word gives different results. partition is an alias under G, but under MY it opens a partition
// list and is refused when none follows; timeseries is an alias for PostgreSQL and the start of a
// clause for Vertica, which then misses an identifier. One alias is the limit: after x,
// MATCH_CONDITION is left over.
TEST(SelectFrom, TableAliases) {
  // The alias_explicit_as flag does not prove that AS was typed: first, partition, pivot and
  // window get it from the bare word, while array and timeseries do not. Empty column parentheses
  // depend on AS too: AS a () is read and leaves no columns, but a () is an error at the closing
  // parenthesis. When AS is followed directly by a column list there is no name to store, so the
  // table is wrapped in an alias node with an empty alias instead of using its own fields.
  static constexpr ParseCase cases[] = {
      {G, "SELECT * FROM t AS a", "select([star()], from={[table(alias=a, alias_explicit_as=true, name=t)]})"},
      {G, "SELECT * FROM t a", "select([star()], from={[table(alias=a, name=t)]})"},
      {G, "SELECT * FROM t \"a\"", "select([star()], from={[table(alias=\"a\", name=t)]})"},
      {G, "SELECT * FROM t AS a (x, y)", "select([star()], from={[table(alias=a, alias_explicit_as=true, column_aliases=[x, y], name=t)]})"},
      {G, "SELECT * FROM t AS a ()", "select([star()], from={[table(alias=a, alias_explicit_as=true, name=t)]})"},
      {G, "SELECT * FROM t AS a (x,)", "select([star()], from={[table(alias=a, alias_explicit_as=true, column_aliases=[x], name=t)]})"},
      {G, "SELECT * FROM t a (x, y)", "select([star()], from={[table(alias=a, column_aliases=[x, y], name=t)]})"},
      {G, "SELECT * FROM t a ()", "Parse error at line 1, column 21: Expected identifier, got RParen"},
      {G, "SELECT * FROM t AS (a, b)", "select([star()], from={[alias(table(name=t), alias=, column_aliases=[a, b])]})"},
      {CH, "SELECT * FROM t first", "select([star()], from={[table(alias=first, alias_explicit_as=true, name=t)]})"},
      {G, "SELECT * FROM t partition", "select([star()], from={[table(alias=partition, alias_explicit_as=true, name=t)]})"},
      {MY, "SELECT * FROM t PARTITION (p0, p1)", "select([star()], from={[table(name=t, partitions=[p0, p1])]})"},
      {MY, "SELECT * FROM t partition", "Parse error at line 1, column 26: Invalid expression / Unexpected token"},
      {G, "SELECT * FROM t pivot", "select([star()], from={[table(alias=pivot, alias_explicit_as=true, name=t)]})"},
      {G, "SELECT * FROM t window", "select([star()], from={[table(alias=window, alias_explicit_as=true, name=t)]})"},
      {G, "SELECT * FROM t x MATCH_CONDITION", "Parse error at line 1, column 34: Invalid expression / Unexpected token"},
      {G, "SELECT * FROM t array", "select([star()], from={[table(alias=array, name=t)]})"},
      {CH, "SELECT * FROM t FINAL", "select([star()], from={[table(final_=true, name=t)]})"},
      {DialectType::Vertica, "SELECT * FROM t timeseries", "Parse error at line 1, column 27: Expected identifier, got end of input"},
      {DialectType::PostgreSQL, "SELECT * FROM t timeseries", "select([star()], from={[table(alias=timeseries, name=t)]})"},
  };
  expect_cases(cases);
}

// Conditions may come after a run of joins, and they are matched from the inside out. In a JOIN b
// JOIN c ON p ON q JOIN d ON r, the first ON goes to the latest join, c; the second goes back to
// b, which is marked deferred_condition=true; the join to d then opens nesting_group 1. Without
// the flag and the group, a writer working from this tree could not put the ON clauses back where
// they stood.
TEST(SelectJoins, KindsConditionsAndNesting) {
  // USING keeps one name per column: s.x is cut to x, and under CH a AS b is kept as b. The
  // parentheses are optional, but once opened they must hold a name. ARRAY JOIN with several items
  // puts them in a tuple, while the single x of LEFT ARRAY JOIN stays bare. A comma after a join
  // condition adds a join of kind Implicit, unlike the comma in FROM a, b, which extends the from
  // list. FULL before UNION is no join at all and becomes the union's side.
  static constexpr ParseCase cases[] = {
      {G, "SELECT * FROM a JOIN b", "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Inner, nesting_group=0}])"},
      {G, "SELECT * FROM a LEFT OUTER JOIN b ON p",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Left, nesting_group=0, on=p, use_outer_keyword=true}])"},
      {G, "SELECT * FROM a INNER JOIN b USING (k)",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Inner, nesting_group=0, use_inner_keyword=true, using=[k]}])"},
      {G, "SELECT * FROM a JOIN b JOIN c ON c.x = b.x ON b.y = a.y",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), deferred_condition=true, kind=Inner, nesting_group=0, "
       "on=eq(b.y, a.y)}, {table(name=c), kind=Inner, nesting_group=0, on=eq(c.x, b.x)}])"},
      {G, "SELECT * FROM a JOIN b JOIN c ON p ON q JOIN d ON r",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), deferred_condition=true, kind=Inner, nesting_group=0, on=q}, "
       "{table(name=c), kind=Inner, nesting_group=0, on=p}, {table(name=d), kind=Inner, nesting_group=1, on=r}])"},
      {G, "SELECT * FROM a JOIN t USING (s.x)", "select([star()], from={[table(name=a)]}, joins=[{table(name=t), kind=Inner, nesting_group=0, using=[x]}])"},
      {G, "SELECT * FROM a JOIN t USING x, y", "select([star()], from={[table(name=a)]}, joins=[{table(name=t), kind=Inner, nesting_group=0, using=[x, y]}])"},
      {G, "SELECT * FROM a JOIN t USING ()", "Parse error at line 1, column 32: Expected identifier, got RParen"},
      {CH, "SELECT * FROM a JOIN t USING (a AS b)", "select([star()], from={[table(name=a)]}, joins=[{table(name=t), kind=Inner, nesting_group=0, using=[b]}])"},
      {CH, "SELECT * FROM a ARRAY JOIN arr AS x, arr2",
       "select([star()], from={[table(name=a)]}, joins=[{tuple([alias(arr, alias=x), arr2]), kind=Array, nesting_group=0}])"},
      {SF, "SELECT * FROM t1 ASOF JOIN t2 offset MATCH_CONDITION (t1.ts >= t2.ts)",
       "select([star()], from={[table(name=t1)]}, joins=[{alias(table(name=t2), alias=offset), kind=AsOf, match_condition=gte(t1.ts, t2.ts), nesting_group=0}])"},
      {G, "SELECT * FROM a INNER DIRECTED JOIN t ON p",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=t), directed=true, kind=Inner, nesting_group=0, on=p, use_inner_keyword=true}])"},
      // DIRECTED before JOIN is the join's with a side or without; elsewhere it is a name.
      {SF, "SELECT * FROM a DIRECTED JOIN t ON a.x = t.x",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=t), directed=true, kind=Inner, nesting_group=0, on=eq(a.x, t.x)}])"},
      {SF, "SELECT * FROM a LEFT DIRECTED JOIN t ON p",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=t), directed=true, kind=Left, nesting_group=0, on=p}])"},
      {G, "SELECT * FROM a DIRECTED JOIN t ON p",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=t), directed=true, kind=Inner, nesting_group=0, on=p}])"},
      {SF, "SELECT * FROM a AS directed JOIN t ON p",
       "select([star()], from={[table(alias=directed, alias_explicit_as=true, name=a)]}, joins=[{table(name=t), kind=Inner, nesting_group=0, on=p}])"},
      {DialectType::TSQL, "SELECT * FROM a CROSS APPLY t", "select([star()], from={[table(name=a)]}, joins=[{table(name=t), kind=CrossApply, nesting_group=0}])"},
      {G, "SELECT * FROM a FULL OUTER HASH JOIN b",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), join_hint=HASH, kind=Full, nesting_group=0, use_outer_keyword=true}])"},
      {G, "SELECT * FROM a inner loop join b",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), join_hint=LOOP, kind=Inner, nesting_group=0, use_inner_keyword=true}])"},
      {G, "SELECT * FROM a LEFT SEMI JOIN b", "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=LeftSemi, nesting_group=0}])"},
      {G, "SELECT * FROM a RIGHT LATERAL b",
       "Parse error at line 1, column 30: Expected Join, got Lateral ('LATERAL') near [FROM a RIGHT LATERAL b]"},
      {G, "SELECT * FROM a JOIN b ON p, c",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Inner, nesting_group=0, on=p}, {table(name=c), kind=Implicit, nesting_group=0}])"},
      {G, "SELECT * FROM a FULL UNION SELECT 1", "union(select([star()], from={[table(name=a)]}), select([1]), side=FULL)"},
      {CH, "SELECT * FROM a GLOBAL ANY LEFT JOIN b",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), join_hint=GLOBAL ANY, kind=Left, nesting_group=0}])"},
      {CH, "SELECT * FROM a ANY GLOBAL LEFT JOIN b", "Parse error at line 1, column 20: Invalid expression / Unexpected token"},
      {CH, "SELECT * FROM a LEFT ARRAY JOIN x", "select([star()], from={[table(name=a)]}, joins=[{x, kind=LeftArray, nesting_group=0}])"},
      {CH, "SELECT * FROM a ALL INNER JOIN b",
       "select([star()], from={[table(name=a)]}, joins=[{table(name=b), join_hint=ALL, kind=Inner, nesting_group=0, use_inner_keyword=true}])"},
      {DUCK, "SELECT * FROM a POSITIONAL JOIN b", "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Positional, nesting_group=0}])"},
      {G, "SELECT * FROM a NATURAL CROSS JOIN b",
       "Parse error at line 1, column 30: Expected Join, got Cross ('CROSS') near [FROM a NATURAL CROSS JOIN b]"},
      {CH, "SELECT * FROM a NATURAL CROSS JOIN b", "select([star()], from={[table(name=a)]}, joins=[{table(name=b), kind=Natural, nesting_group=0}])"},
  };
  // The hint rows depend on word order: GLOBAL ANY is stored as one join_hint, but ANY GLOBAL is
  // refused at ANY already, column 20. A lower case loop is stored as LOOP. INNER and OUTER leave
  // their own flags, so a written INNER JOIN stays distinct from a plain JOIN although both have
  // kind Inner.
  expect_cases(cases);
}

}  // namespace
}  // namespace trelvane::parser::testing
