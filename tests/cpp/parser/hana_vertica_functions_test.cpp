// HANA's own function forms (argument-count rules, regular-expression clauses, time-zone
// conversions, the hierarchy generator) and Vertica's USING PARAMETERS calls.
#include <gtest/gtest.h>

#include "parse_cases.h"
#include "tree_only_cases.h"

namespace trelvane::parser::testing {
namespace {

// The argument checks run once the whole call has been read, so their errors point past the
// closing parenthesis: "ADD_DAYS(d)" is 11 characters long and fails at column 12.
TEST(HanaFunctions, GenericCallsAndArity) {
  // The rules differ by function. LOCATE takes two to four arguments in these rows and refuses
  // one. CURRENT_UTCTIMESTAMP checks the argument itself: the number 3 passes, while 8, the string
  // '3' and an empty list fail. CURRENT_UTCDATE refuses even empty parentheses. COUNT and CAST
  // keep their own node kinds and carry no source_dialect, and a quoted name is recorded with
  // quoted=true and its qualified name.
  static constexpr ParseCase cases[] = {
      {HANA, "ADD_DAYS(d, 1)", "function([d, 1], name=ADD_DAYS, source_dialect=hana)"},
      {HANA, "ADD_DAYS(d)", "Parse error at line 1, column 12: Invalid arguments for HANA ADD_DAYS"},
      {HANA, "CURRENT_UTCTIMESTAMP(3)", "function([3], name=CURRENT_UTCTIMESTAMP, source_dialect=hana)"},
      {HANA, "CURRENT_UTCTIMESTAMP(8)", "Parse error at line 1, column 24: Invalid arguments for HANA CURRENT_UTCTIMESTAMP"},
      {HANA, "CURRENT_UTCTIMESTAMP('3')", "Parse error at line 1, column 26: Invalid arguments for HANA CURRENT_UTCTIMESTAMP"},
      {HANA, "CURRENT_UTCTIMESTAMP()", "Parse error at line 1, column 23: Invalid arguments for HANA CURRENT_UTCTIMESTAMP"},
      {HANA, "CURRENT_UTCDATE()", "Parse error at line 1, column 18: Invalid arguments for HANA CURRENT_UTCDATE"},
      {HANA, "LOCATE(s, 'a')", "function([s, 'a'], name=LOCATE, source_dialect=hana)"},
      {HANA, "LOCATE(s, 'a', 1, 2)", "function([s, 'a', 1, 2], name=LOCATE, source_dialect=hana)"},
      {HANA, "LOCATE(s)", "Parse error at line 1, column 10: Invalid arguments for HANA LOCATE"},
      {HANA, "TO_DECIMAL(x, 10, 2)", "function([x, 10, 2], name=TO_DECIMAL, source_dialect=hana)"},
      {HANA, "COUNT(*)", "count(original_name=COUNT, star=true)"},
      {HANA, "CAST(x AS INT)", "cast(x, to={data_type=hana, hana_type={name=INT}})"},
      {HANA, "\"MY_FN\"(1)", "function([1], name=MY_FN, qualified_name=[\"MY_FN\"], quoted=true)"},
      {HANA, "FUZZY(a, b, c, d, e)", "function([a, b, c, d, e], name=FUZZY, source_dialect=hana)"},
      {HANA, "CONTAINS(a, 'x')", "function([a, 'x'], name=CONTAINS, source_dialect=hana)"},
  };
  expect_cases(cases);
}

// Regular-expression calls map to shared regexp nodes, and source_name in the options records
// which HANA spelling was used. Time-zone conversions stay function nodes with an optional
// on_error record.
TEST(HanaFunctions, RegularExpressionsAndTimeZones) {
  // Clauses have a fixed order, so FROM after GROUP is refused at the word FROM. Which clauses are
  // allowed depends on the function, and that is checked after the closing parenthesis:
  // REPLACE_REGEXPR needs WITH and refuses GROUP, SUBSTR_REGEXPR refuses WITH, and
  // OCCURRENCES_REGEXPR refuses OCCURRENCE. The subject is read below comparison level, so "s = t"
  // stops at the equals sign. START leaves no mark while AFTER sets position_after; OCCURRENCE ALL
  // goes into the options, but a number goes into the occurrence field. NOT LIKE_REGEXPR sets
  // negated instead of wrapping the node.
  static constexpr ParseCase cases[] = {
      {HANA, "LOCATE_REGEXPR(AFTER 'a+' FLAG 'i' IN s FROM 2 OCCURRENCE 3 GROUP 1)", "regexp_instr(s, 'a+', group=1, occurrence=3, options={position_after=true, source_dialect=hana, source_name=LOCATE_REGEXPR}, parameters='i', position=2)"},
      {HANA, "LOCATE_REGEXPR(START 'a+' IN s)", "regexp_instr(s, 'a+', options={source_dialect=hana, source_name=LOCATE_REGEXPR})"},
      {HANA, "SUBSTR_REGEXPR('a' IN s OCCURRENCE ALL)", "regexp_extract(s, options={occurrence=var(ALL), source_dialect=hana, source_name=SUBSTR_REGEXPR}, pattern='a')"},
      {HANA, "REPLACE_REGEXPR('a' IN s WITH 'b' OCCURRENCE ALL)", "regexp_replace(s, options={occurrence=var(ALL), source_dialect=hana, source_name=REPLACE_REGEXPR}, pattern='a', replacement='b')"},
      {HANA, "REPLACE_REGEXPR('a' IN s)", "Parse error at line 1, column 26: REPLACE_REGEXPR requires WITH replacement"},
      {HANA, "SUBSTR_REGEXPR('a' IN s WITH 'b')", "Parse error at line 1, column 34: Clause is not supported by this HANA regular-expression operation"},
      {HANA, "REPLACE_REGEXPR('a' IN s WITH 'b' GROUP 1)", "Parse error at line 1, column 43: Clause is not supported by this HANA regular-expression operation"},
      {HANA, "OCCURRENCES_REGEXPR('a' IN s OCCURRENCE 2)", "Parse error at line 1, column 43: Clause is not supported by this HANA regular-expression operation"},
      {HANA, "OCCURRENCES_REGEXPR('a' FLAG 'i' IN s FROM 3)", "regexp_count(s, 'a', options={source_dialect=hana, source_name=OCCURRENCES_REGEXPR}, parameters='i', position=3)"},
      {HANA, "SUBSTR_REGEXPR('a' IN s GROUP 1 FROM 2)", "Parse error at line 1, column 37: Expected RParen, got From ('FROM') near [s GROUP 1 FROM 2)]"},
      {HANA, "LOCATE_REGEXPR('a' IN s = t)", "Parse error at line 1, column 26: Expected RParen, got Eq ('=') near ['a' IN s = t)]"},
      {HANA, "x LIKE_REGEXPR 'a' FLAG 'i'", "regexp_like(x, flags='i', options={source_dialect=hana, source_name=LIKE_REGEXPR}, pattern='a')"},
      {HANA, "x NOT LIKE_REGEXPR 'a'", "regexp_like(x, options={negated=true, source_dialect=hana, source_name=LIKE_REGEXPR}, pattern='a')"},
      {HANA, "UTCTOLOCAL(ts)", "function([ts], name=UTCTOLOCAL, source_dialect=hana)"},
      {HANA, "UTCTOLOCAL(ts, 'EST', 'a', 'b')", "function([ts, 'EST', 'a', 'b'], name=UTCTOLOCAL, source_dialect=hana)"},
      {HANA, "UTCTOLOCAL(ts, 'EST', 'a', 'b', 'c')", "Parse error at line 1, column 37: HANA timezone conversion expects one to four arguments"},
      {HANA, "UTCTOLOCAL(NULL ON ERROR)", "Parse error at line 1, column 26: HANA timezone conversion expects one to four arguments"},
      {HANA, "UTCTOLOCAL()", "Parse error at line 1, column 13: Unexpected token: RParen"},
      {HANA, "UTCTOLOCAL(ts NULL ON FAILURE)", "Parse error at line 1, column 30: Expected ON ERROR"},
      {HANA, "UTCTOLOCAL(ts x)", "Parse error at line 1, column 16: Expected comma or timezone error clause"},
      {HANA, "UTCTOLOCAL(ts NULL ON ERROR, 'EST')", "Parse error at line 1, column 29: Expected RParen, got Comma (',') near [NULL ON ERROR, 'EST')]"},
      {HANA, "UTCTOLOCAL(ts, 'EST', NULL ON ERROR)", "function([ts, 'EST'], name=UTCTOLOCAL, on_error={kind=NULL}, source_dialect=hana)"},
      {HANA, "UTCTOLOCAL(ts, 'EST' NULL ON ERROR)", "function([ts, 'EST'], name=UTCTOLOCAL, on_error={kind=NULL}, source_dialect=hana)"},
      {HANA, "UTCTOLOCAL(ts DEFAULT '1970-01-01' ON ERROR)", "function([ts], name=UTCTOLOCAL, on_error={kind=DEFAULT, value='1970-01-01'}, source_dialect=hana)"},
  };
  // For the time-zone rows, the error clause closes the argument list and may follow a comma or
  // not; both spellings give the same tree. It does not count as an argument, so "UTCTOLOCAL(NULL
  // ON ERROR)" has none and breaks the one-to-four rule, whereas "UTCTOLOCAL()" fails earlier, on
  // the parenthesis itself.
  expect_cases(cases);
}

// The generator is read as a table source in FROM. An alias wraps the hierarchy node from outside,
// as with other aliased expressions, and a subquery given as SOURCE is kept inside a paren node.
TEST(HanaFunctions, Hierarchy) {
  // Two kinds of error are told apart by column. A bad word is reported where it stands: KEEP
  // fills columns 42 to 45 and gives 46. A forbidden combination is reported past the closing
  // parenthesis, because the clauses are first read and then checked together: DEPTH with ORPHAN
  // gives 55, and CYCLE under HIERARCHY_SPANTREE gives 56. Handling words are upper-cased, so
  // "adopt" is stored as ADOPT. DEPTH takes a single operand, which is why "1 + 1" stops at the
  // plus sign, and CACHE leaves a word it does not accept, such as NO, for the closing-parenthesis
  // check.
  static constexpr ParseCase cases[] = {
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t)", "select([star()], from={[hierarchy(name=HIERARCHY, source=table(name=t), source_dialect=hana)]})"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE (SELECT node_id, parent_id FROM h) SIBLING ORDER BY ord DESC) AS x", "select([star()], from={[alias(hierarchy(name=HIERARCHY, siblings=[{ord, desc=true}], source=paren(select([node_id, parent_id], from={[table(name=h)]})), source_dialect=hana), alias=x, alias_explicit_as=true, alias_keyword=AS)]})"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t START WHERE pid IS NULL MULTIPARENT)", "select([star()], from={[hierarchy(name=HIERARCHY, source=table(name=t), source_dialect=hana, start=is_null(pid))]})"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t MULTIPARENT LEAVES ONLY ORPHAN adopt CYCLE breakup CACHE FORCE)", "select([star()], from={[hierarchy(cache=CACHE FORCE, cycle=BREAKUP, multiparent=LEAVES ONLY, name=HIERARCHY, orphan=ADOPT, source=table(name=t), source_dialect=hana)]})"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t ORPHAN KEEP)", "Parse error at line 1, column 46: Expected HANA ORPHAN handling"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t CYCLE IGNORE)", "Parse error at line 1, column 47: Expected HANA CYCLE handling"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t DEPTH 3 ORPHAN ROOT)", "Parse error at line 1, column 55: HANA DEPTH and ORPHAN cannot be combined"},
      {HANA, "SELECT * FROM HIERARCHY_SPANTREE (SOURCE t CYCLE ERROR)", "Parse error at line 1, column 56: HIERARCHY_SPANTREE has no MULTIPARENT, ORPHAN, or CYCLE clauses"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t CACHE NO CACHE)", "Parse error at line 1, column 43: Expected RParen, got No ('NO') near [SOURCE t CACHE NO CACHE)]"},
      {HANA, "SELECT * FROM HIERARCHY (SOURCE t DEPTH 1 + 1)", "Parse error at line 1, column 44: Expected RParen, got Plus ('+') near [t DEPTH 1 + 1)]"},
      {HANA, "SELECT * FROM HIERARCHY (t)", "Parse error at line 1, column 27: Expected SOURCE in HANA hierarchy"},
  };
  expect_cases(cases);
}

// A call with parameters is wrapped in a vertica node that keeps the plain function inside and the
// name and value pairs beside it, so the inner function can still be handled like one without
// parameters.
TEST(VerticaFunctions, UsingParameters) {
  // Parameter names are compared without regard to case: x and X clash, and the error comes once
  // the second equals sign in column 31 has been read, hence column 32. At least one ordinary
  // argument must come before USING. The wrapper belongs to the call that has the clause, so in
  // F(G(x USING ...)) G is wrapped and F is not. EXPLODE is wrapped even without parameters, and
  // APPROXIMATE_PERCENTILE wraps an aggregate_function node instead of a function node.
  static constexpr ParseCase cases[] = {
      {VE, "F(a, b USING PARAMETERS x = 1, y = 'z')", "vertica(function([a, b], name=F), kind=using_parameters, parameters=[{name=x, value=1}, {name=y, value='z'}])"},
      {VE, "f(a USING PARAMETERS x = 1, X = 2)", "Parse error at line 1, column 32: Duplicate USING PARAMETERS name"},
      {VE, "f(a USING p = 1)", "Parse error at line 1, column 12: Expected PARAMETERS after USING"},
      {VE, "EXPLODE(arr)", "vertica(function([arr], name=EXPLODE), kind=using_parameters)"},
      {VE, "APPROXIMATE_PERCENTILE(x USING PARAMETERS percentile = 0.5)", "vertica(aggregate_function([x], name=APPROXIMATE_PERCENTILE), kind=using_parameters, parameters=[{name=percentile, value=0.5}])"},
      {VE, "F(G(x USING PARAMETERS p = 1))", "function([vertica(function([x], name=G), kind=using_parameters, parameters=[{name=p, value=1}])], name=F)"},
      {VE, "f(USING PARAMETERS p = 1)", "Parse error at line 1, column 8: Unexpected token: Using"},
  };
  expect_cases(cases);
  // Without the clause an ordinary call gets no wrapper, and its name keeps the case it was
  // written in. This row goes through the tree-only helper, unlike the table above.
  static constexpr ParseCase reshaped[] = {
      {VE, "f(a)", "function([a], name=f)"},
  };
  expect_trees(reshaped);
}

}  // namespace
}  // namespace trelvane::parser::testing
